/*
 * Validates UTF-8 by decoding it, and capitalises text without validating it. code_point_count
 * takes one sequence at a time and gives up at the first malformed one; is_valid only asks whether
 * a count came back, so the two cannot disagree. to_upper rewrites ASCII letters and two-byte
 * sequences in place of themselves, so its result is as long as its input.
 */
#include "platform/io/utf8.h"

#include <cstdint>

namespace khv::platform {

std::optional<std::size_t> Utf8::code_point_count(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        ++count;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t code;
        std::uint32_t smallest;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1Fu, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0Fu, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07u, smallest = 0x10000;
        } else {
            return std::nullopt;  // a continuation byte, 0xC0, 0xC1 or 0xF5..0xFF
        }
        // The subtraction cannot wrap, since i < n here, and the test keeps bytes[i + k] below
        // inside the data.
        if (n - i - 1 < extra) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            // Each continuation byte adds six bits: D0 94 starts as 0x10 and becomes 0x414.
            code = (code << 6) | (next & 0x3Fu);
        }
        // These cases pass the lead byte test and show only in the decoded value: E0 80 80 gives
        // 0, below 0x800, and ED A0 80 gives the surrogate 0xD800.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        i += extra + 1;
    }
    return count;
}

namespace {

// The capital of a lower-case letter in U+0080..U+07FF, or the code point itself.
std::uint32_t upper_two_byte(std::uint32_t c) {
    // U+00F7 is the division sign, which has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    const bool odd = (c & 1u) != 0;
    // Which parity marks the small letter changes from range to range: U+0101 goes to U+0100, but
    // U+013A goes to U+0139.
    if ((c >= 0x101 && c <= 0x137 && odd) || (c >= 0x13A && c <= 0x148 && !odd) ||
        (c >= 0x14B && c <= 0x177 && odd) || (c >= 0x17A && c <= 0x17E && !odd))
        return c - 1;
    // Must come before the range below, which would turn it into the unassigned U+03A2.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

}  // namespace

std::string Utf8::to_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b >= 'a' && b <= 'z') {
            out += static_cast<char>(b - 0x20);
            continue;
        }
        const bool two_byte = b >= 0xC2 && b <= 0xDF && i + 1 < text.size() &&
                              (static_cast<std::uint8_t>(text[i + 1]) & 0xC0u) == 0x80u;
        // Longer sequences also pass through here one byte at a time, because neither their leads
        // nor their continuation bytes match the two-byte test.
        if (!two_byte) {
            out += text[i];
            continue;
        }
        const std::uint32_t code = ((b & 0x1Fu) << 6) | (static_cast<std::uint8_t>(text[i + 1]) & 0x3Fu);
        const std::uint32_t upper = upper_two_byte(code);
        out += static_cast<char>(0xC0u | (upper >> 6));
        out += static_cast<char>(0x80u | (upper & 0x3Fu));
        // Skips the continuation byte; the loop's own step skips the lead.
        ++i;
    }
    return out;
}

bool Utf8::is_valid(std::string_view bytes) { return code_point_count(bytes).has_value(); }

}  // namespace khv::platform
