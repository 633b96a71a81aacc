#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace khv::platform {

// Standard Base64 (RFC 4648 section 4: alphabet A-Z a-z 0-9 + /, "=" padding) through libsodium.
class Base64 {
public:
    // One line, padded to a multiple of four characters, no line breaks.
    static std::string encode(std::string_view bytes);
    // Strict decoding: the text must be a whole number of four-character groups of the standard alphabet,
    // with "=" only as one or two padding characters at the very end and unused bits of the last group
    // zero. White space, the URL-safe letters "-" and "_", missing padding or anything else gives nothing.
    // Callers bound the length of `text` before calling.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace khv::platform
