#pragma once

#include <algorithm>
#include <vector>

#include "platform/math/vec2.h"

namespace khv::test {

// How far `p` lies from the polyline through `path` (at least one point), in the points' units.
inline float distance_to_path(platform::Vec2 p, const std::vector<platform::Vec2>& path) {
    float best = (p - path.front()).length();
    for (size_t i = 1; i < path.size(); ++i) {
        const platform::Vec2 a = path[i - 1], ab = path[i] - a;
        const float len2 = ab.dot(ab);
        const float t = len2 > 0.0f ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (p - (a + ab * t)).length());
    }
    return best;
}

}  // namespace khv::test
