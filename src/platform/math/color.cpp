/*
 * Converts colours between hex text, float channels and a packed 32-bit value, with parse_hex
 * reporting malformed text and hex replacing it by a fixed colour.
 */
#include "platform/math/color.h"

#include <algorithm>
#include <cmath>

namespace khv::platform {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::parse_hex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = hex_digit(hex[2 * i]), lo = hex_digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::hex(std::string_view hex) { return parse_hex(hex).value_or(Color{1, 0, 1, 1}); }

uint32_t Color::to_rgba8() const {
    auto byte = [](float v) {
        // Rounding, not truncating, returns parsed channels exactly: 0x95 is stored as 149 / 255
        // and comes back as 149. The clamp keeps each result within one byte.
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

}  // namespace khv::platform
