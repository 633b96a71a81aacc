/*
 * Affine transforms are kept as the images of the two unit axes plus an origin, so applying one is
 * two multiplications and a sum. Composition and inversion are built from xform() and
 * basis_xform(), and rotation() and scale() read the parts back out of the axes.
 */
#pragma once

#include <cmath>

#include "platform/math/vec2.h"

namespace khv::platform {

// A 2D affine transform: p' = x_axis * p.x + y_axis * p.y + origin.
struct Transform2D {
    Vec2 x_axis{1.0f, 0.0f};
    Vec2 y_axis{0.0f, 1.0f};
    Vec2 origin{0.0f, 0.0f};

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x, Vec2 y, Vec2 o) : x_axis(x), y_axis(y), origin(o) {}

    static constexpr Transform2D translation(Vec2 offset) { return {{1, 0}, {0, 1}, offset}; }
    static constexpr Transform2D scaling(Vec2 scale) { return {{scale.x, 0}, {0, scale.y}, {}}; }
    static Transform2D rotation(float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        return {{c, s}, {-s, c}, {}};
    }
    // Scale, then rotate, then translate: the usual node transform.
    static Transform2D from_parts(Vec2 position, float rotation_radians, Vec2 scale) {
        const float c = std::cos(rotation_radians), s = std::sin(rotation_radians);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
    }

    constexpr Vec2 xform(Vec2 p) const { return x_axis * p.x + y_axis * p.y + origin; }
    // Leaves out the origin, as directions and axes must not be shifted.
    constexpr Vec2 basis_xform(Vec2 v) const { return x_axis * v.x + y_axis * v.y; }
    // this * o: apply o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x_axis), basis_xform(o.y_axis), xform(o.origin)};
    }
    constexpr float determinant() const { return x_axis.x * y_axis.y - x_axis.y * y_axis.x; }
    constexpr Transform2D affine_inverse() const {
        const float det = determinant();
        // A transform with no area has no inverse; a factor of 0 then collapses the result to zero
        // instead of dividing by zero.
        const float inv = det != 0.0f ? 1.0f / det : 0.0f;
        const Vec2 ix{y_axis.y * inv, -x_axis.y * inv};
        const Vec2 iy{-y_axis.x * inv, x_axis.x * inv};
        const Transform2D r{ix, iy, {}};
        // The new origin undoes the old one in inverse space: scale 2 with origin (10, 0) gives
        // (-5, 0).
        return {ix, iy, -r.basis_xform(origin)};
    }
    // The largest stretch of the transform: how many screen pixels one local unit may become.
    float max_scale() const {
        const float a = x_axis.length_squared(), b = y_axis.length_squared();
        const float c = x_axis.dot(y_axis);
        // Takes the larger eigenvalue of the axes' dot-product matrix: axes (3, 0) and (0, 2) give
        // 6.5 + 2.5 = 9, so the result is 3.
        const float mean = 0.5f * (a + b);
        const float disc = std::sqrt(std::max(0.0f, 0.25f * (a - b) * (a - b) + c * c));
        return std::sqrt(mean + disc);
    }
    float rotation() const { return std::atan2(x_axis.y, x_axis.x); }
    Vec2 scale() const {
        // A mirror is reported on y, since rotation() follows the x axis: scaling by (-1, 1) reads
        // back as (1, -1) with a half turn.
        const float sign = determinant() < 0.0f ? -1.0f : 1.0f;
        return {x_axis.length(), sign * y_axis.length()};
    }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace khv::platform
