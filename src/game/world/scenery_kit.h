#pragma once

// Small drawing helpers of the moving scenery: colours written as hex, ellipses drawn through a local
// frame, and unit vectors. The scenery draws in world px; a picture placed, turned or mirrored inside the
// layer is drawn with a local frame (`Transform2D`) set on the canvas for its calls.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/math/color.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/render/canvas.h"

namespace khv::game::scenery {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

constexpr platform::Color rgb(uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// x modulo m, always in [0, m) for m > 0.
inline double wrap(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0.0 ? r + m : r;
}

inline platform::Vec2 unit(float angle) { return {std::cos(angle), std::sin(angle)}; }

// A local frame: placed at `at`, turned by `angle`, scaled by `scale` (negative x mirrors it).
inline platform::Transform2D frame(platform::Vec2 at, float angle = 0.0f,
                                   platform::Vec2 scale = {1.0f, 1.0f}) {
    return platform::Transform2D::from_parts(at, angle, scale);
}

// A filled ellipse about `centre` of `frame_`, drawn as a circle squashed to the radii's ratio; leaves the
// canvas in `frame_`.
inline void ellipse(platform::Canvas& canvas, const platform::Transform2D& frame_, platform::Vec2 centre,
                    platform::Vec2 radii, platform::Color color) {
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f)) return;
    canvas.set_transform(frame_ * frame(centre, 0.0f, {1.0f, radii.y / radii.x}));
    canvas.draw_circle({0.0f, 0.0f}, radii.x, color);
    canvas.set_transform(frame_);
}

}  // namespace khv::game::scenery
