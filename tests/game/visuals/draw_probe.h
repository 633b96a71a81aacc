#pragma once

// Reads back what a painter recorded: the reach of every command and the commands of one kind.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/draw_list.h"

namespace khv::game::testing {

using platform::Color;
using platform::DrawList;
using platform::Vec2;

// The smallest box holding every drawn point, with strokes widened by half their width and circles by
// their radius. Painters here draw without a drawing transform, so points are in the painter's frame.
struct Reach {
    float left = std::numeric_limits<float>::infinity();
    float top = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = -std::numeric_limits<float>::infinity();
    float max_distance = 0.0f;  // from the origin

    void add(Vec2 p, float pad) {
        left = std::min(left, p.x - pad);
        right = std::max(right, p.x + pad);
        top = std::min(top, p.y - pad);
        bottom = std::max(bottom, p.y + pad);
        max_distance = std::max(max_distance, p.length() + pad);
    }
};

inline Reach reach_of(const DrawList& list) {
    Reach reach;
    for (const DrawList::Command& c : list.commands) {
        switch (c.op) {
            case DrawList::Op::POLYGON:
                for (uint32_t i = 0; i < c.count; ++i) reach.add(list.points[c.first + i], 0.0f);
                break;
            case DrawList::Op::POLYLINE:
                for (uint32_t i = 0; i < c.count; ++i) reach.add(list.points[c.first + i], c.width / 2);
                break;
            case DrawList::Op::CIRCLE:
                reach.add(list.points[c.first], c.width);
                break;
            default:
                break;
        }
    }
    return reach;
}

inline bool same_color(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// The polylines of this colour and width.
inline std::vector<const DrawList::Command*> strokes(const DrawList& list, const Color& color, float width) {
    std::vector<const DrawList::Command*> found;
    for (const DrawList::Command& c : list.commands) {
        if (c.op == DrawList::Op::POLYLINE && same_color(c.color, color) &&
            std::abs(c.width - width) < 1e-4f) {
            found.push_back(&c);
        }
    }
    return found;
}

inline std::vector<Vec2> points_of(const DrawList& list, const DrawList::Command& c) {
    return {list.points.begin() + c.first, list.points.begin() + c.first + c.count};
}

// Whether two recordings hold the same commands with the same points and colours.
inline bool same_picture(const DrawList& a, const DrawList& b) {
    if (a.commands.size() != b.commands.size() || a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const auto &x = a.commands[i], &y = b.commands[i];
        if (x.op != y.op || x.count != y.count || x.closed != y.closed || x.width != y.width ||
            !(x.color == y.color)) {
            return false;
        }
    }
    return a.points == b.points;
}

}  // namespace khv::game::testing
