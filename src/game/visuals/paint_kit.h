#pragma once

// Small drawing helpers of the painters: fixed-capacity point lists that live on the stack, arcs as point
// lists, and one-line wrappers over the canvas primitives the painters use.

#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/canvas.h"

namespace khv::game {

// A point list of at most N points, with no heap allocation.
template <size_t N>
struct PointList {
    std::array<platform::Vec2, N> points{};
    size_t count = 0;

    void push(platform::Vec2 p) {
        if (count < N) points[count++] = p;
    }
    platform::Vec2& operator[](size_t i) { return points[i]; }
    const platform::Vec2& operator[](size_t i) const { return points[i]; }
    std::span<const platform::Vec2> span() const { return {points.data(), count}; }
};

// N points at equal steps from angle `from` to angle `to` (both included) on a circle.
template <size_t N>
PointList<N> arc_points(platform::Vec2 centre, float radius, float from, float to) {
    static_assert(N >= 2);
    PointList<N> list;
    for (size_t i = 0; i < N; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(N - 1);
        list.push({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return list;
}

inline void fill(platform::Canvas& canvas, std::span<const platform::Vec2> points, platform::Color color) {
    canvas.draw_colored_polygon(points, color);
}

inline void stroke(platform::Canvas& canvas, std::span<const platform::Vec2> points, platform::Color color,
                   float width) {
    canvas.draw_polyline(points, color, width);
}

// Strokes the outline of a polygon, closed back to its first point.
inline void stroke_closed(platform::Canvas& canvas, std::span<const platform::Vec2> points,
                          platform::Color color, float width) {
    canvas.draw_polyline(points, color, width, true);
}

inline void line(platform::Canvas& canvas, platform::Vec2 a, platform::Vec2 b, platform::Color color,
                 float width) {
    canvas.draw_line(a, b, color, width);
}

inline void disc(platform::Canvas& canvas, platform::Vec2 centre, float radius, platform::Color color) {
    canvas.draw_circle(centre, radius, color);
}

inline void rect(platform::Canvas& canvas, float x, float y, float w, float h, platform::Color color) {
    canvas.draw_rect({x, y, w, h}, color);
}

}  // namespace khv::game
