#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace khv::game::menu_text {

// The left-to-right isolate marks that keep a fraction's numbers in order inside right-to-left text.
inline constexpr std::string_view LTR_ISOLATE = "\u2066";
inline constexpr std::string_view POP_ISOLATE = "\u2069";

// `text` with every "%d / %d" wrapped in the isolate marks, so that the fraction reads left to right in
// any language once it is filled.
inline std::string isolate_fractions(std::string_view text) {
    constexpr std::string_view FRACTION = "%d / %d";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(FRACTION); at != std::string_view::npos; at = text.find(FRACTION, from)) {
        out.append(text.substr(from, at - from));
        out.append(LTR_ISOLATE);
        out.append(FRACTION);
        out.append(POP_ISOLATE);
        from = at + FRACTION.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace khv::game::menu_text
