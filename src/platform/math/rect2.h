/*
 * Rectangles are plain values whose far edges are worked out from corner and size on each call, so
 * there is no stored edge to keep in step. The tests treat the right and bottom edges as outside,
 * while merged() and expanded_to() combine edges and turn the result back into a size.
 */
#pragma once

#include <algorithm>

#include "platform/math/vec2.h"

namespace khv::platform {

// An axis-aligned rectangle: top-left position and size, in pixels.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr float left() const { return position.x; }
    constexpr float top() const { return position.y; }
    constexpr float right() const { return position.x + size.x; }
    constexpr float bottom() const { return position.y + size.y; }
    // With position (0, 0) and size (10, 10), x = 0 is inside and x = 10 is not.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Strict comparisons: rectangles that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.right() && o.position.x < right() && position.y < o.bottom() &&
               o.position.y < bottom();
    }
    // A negative `by` shrinks; `by` = 2 turns a width of 10 into 14.
    constexpr Rect2 grown(float by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
    constexpr Rect2 merged(const Rect2& o) const {
        const Vec2 a{std::min(left(), o.left()), std::min(top(), o.top())};
        const Vec2 b{std::max(right(), o.right()), std::max(bottom(), o.bottom())};
        return {a, b - a};
    }
    constexpr Rect2 expanded_to(Vec2 p) const {
        const Vec2 a{std::min(left(), p.x), std::min(top(), p.y)};
        const Vec2 b{std::max(right(), p.x), std::max(bottom(), p.y)};
        return {a, b - a};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace khv::platform
