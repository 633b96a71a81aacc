#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace khv::platform {

// Fills the "%d", "%02d" and "%s" holes of a looked-up text in order with `values` (already formatted for
// "%d" and "%s"; a "%02d" value of one character gets a leading zero). "%%" gives "%". Holes past the last
// value stay as they are. Translated texts keep their source's holes, so this is how counts and names go
// into them.
std::string fill_text(std::string_view text, std::initializer_list<std::string> values);

}  // namespace khv::platform
