#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace khv::platform {

// A colour as red, green, blue and alpha fractions in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "284448", "#284448" or "28444880" (with alpha); nothing for anything else.
    static std::optional<Color> parse_hex(std::string_view hex);
    // Like parse_hex, for literals known to be well formed; a malformed text gives opaque magenta.
    static Color hex(std::string_view hex);

    // Moves each of red, green and blue the fraction f of the way to 1; keeps alpha.
    constexpr Color lightened(float f) const {
        return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a};
    }
    // Multiplies each of red, green and blue by 1 - f; keeps alpha.
    constexpr Color darkened(float f) const { return {r * (1 - f), g * (1 - f), b * (1 - f), a}; }
    // Interpolates all four channels linearly toward `to`.
    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // Packed as 0xAABBGGRR (byte order R, G, B, A in memory on little-endian machines).
    uint32_t to_rgba8() const;
};

// S(a, b, x): 0 for x <= a, 1 for x >= b, otherwise 3t^2 - 2t^3 with t = (x - a) / (b - a).
constexpr float smooth_step(float a, float b, float x) {
    if (x <= a) return 0.0f;
    if (x >= b) return 1.0f;
    const float t = (x - a) / (b - a);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace khv::platform
