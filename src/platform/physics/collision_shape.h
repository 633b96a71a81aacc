#pragma once

#include <vector>

#include "platform/math/vec2.h"

namespace khv::platform {

// One collision shape of a body, in the body's own frame, in pixels.
struct CollisionShape {
    enum class Kind { CIRCLE, RECTANGLE, CONVEX_POLYGON };

    Kind kind = Kind::CIRCLE;
    float radius = 0.0f;       // CIRCLE
    Vec2 size;                 // RECTANGLE: full width and height
    Vec2 offset;               // CIRCLE and RECTANGLE: centre in the body's frame
    std::vector<Vec2> points;  // CONVEX_POLYGON: outline in the body's frame (its hull is used)

    static CollisionShape circle(float r, Vec2 at = {}) {
        CollisionShape s;
        s.kind = Kind::CIRCLE;
        s.radius = r;
        s.offset = at;
        return s;
    }
    static CollisionShape rectangle(Vec2 full_size, Vec2 at = {}) {
        CollisionShape s;
        s.kind = Kind::RECTANGLE;
        s.size = full_size;
        s.offset = at;
        return s;
    }
    static CollisionShape convex_polygon(std::vector<Vec2> outline) {
        CollisionShape s;
        s.kind = Kind::CONVEX_POLYGON;
        s.points = std::move(outline);
        return s;
    }
};

}  // namespace khv::platform
