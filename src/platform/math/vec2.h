/*
 * Small value type for 2D arithmetic, on which the rectangles, transforms and physics placements
 * are built. Operators work per component and return new values; the compound ones change the
 * vector in place. Angles grow from +x toward +y throughout, so angle(), rotated() and
 * from_angle() agree with one another.
 */
#pragma once

#include <cmath>

namespace khv::platform {

// A 2D vector in pixels (or px/s), x to the right, y down.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies component by component; dot() gives the scalar product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison with no tolerance, and a vector holding NaN is unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies on the +y side of a turn from this vector: (1, 0) with (0, 1) gives
    // 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr float length_squared() const { return x * x + y * y; }
    float length() const { return std::sqrt(length_squared()); }
    float distance_to(Vec2 o) const { return (*this - o).length(); }
    // The angle from +x toward +y (clockwise on screen), in radians.
    float angle() const { return std::atan2(y, x); }
    // A zero vector stays zero.
    Vec2 normalized() const {
        const float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    // A quarter turn takes (1, 0) to about (0, 1), which is down on screen.
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // Perpendicular, turned a quarter toward +y.
    constexpr Vec2 orthogonal() const { return {-y, x}; }
    // `t` is not clamped, so values outside 0 to 1 extrapolate.
    constexpr Vec2 lerp(Vec2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    static Vec2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

}  // namespace khv::platform
