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
        if (n - i - 1 < extra) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        i += extra + 1;
    }
    return count;
}

bool Utf8::is_valid(std::string_view bytes) { return code_point_count(bytes).has_value(); }

}  // namespace khv::platform
