#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace khv::platform {

// Strict UTF-8 as RFC 3629 defines it. Rejected: stray continuation bytes, the lead bytes 0xC0, 0xC1 and
// 0xF5..0xFF, overlong forms, encoded surrogates (U+D800..U+DFFF), code points above U+10FFFF and
// sequences cut short by the end of the data or by a byte that is not a continuation byte.
class Utf8 {
public:
    static bool is_valid(std::string_view bytes);
    // The number of code points of valid UTF-8 text; nothing when the bytes are not valid.
    static std::optional<std::size_t> code_point_count(std::string_view bytes);
    // Capital letters for the Latin (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic lower-case
    // letters; everything else, scripts without case and bytes that are not valid UTF-8 included, is
    // kept as it is. For titles shown in capitals; not a full Unicode case mapping (ß stays ß).
    static std::string to_upper(std::string_view text);
};

}  // namespace khv::platform
