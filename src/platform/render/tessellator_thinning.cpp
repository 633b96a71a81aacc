// The tessellator's thinning: points that carry no visible detail on screen left out, thinned fills widened
// back to their area.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

// ---------------------------------------------------------------------------------------------
// Thinning

int Tessellator::thin_screen_points(int n, bool closed, float reach) {
    if (!_thinning || n < (closed ? 4 : 3)) return n;
    // Past this many points a chord is taken as it is: long straight runs stay linear in cost.
    constexpr int MAX_SPAN = 32;
    const float tol = THIN_TOLERANCE, tol2 = tol * tol;
    _pts.reserve(static_cast<size_t>(n) + 1);
    Vec2* p = _pts.data();
    // A ring runs on to its first point again.
    const int last = closed ? n : n - 1;
    if (closed) p[n] = p[0];
    // A point can only go when it lies near the chord of its two neighbours: up to the first such
    // point everything stays where it is, and outlines as fine as the tolerance cost one pass.
    int first = 1;
    for (; first < last; ++first) {
        const Vec2 c = p[first + 1] - p[first - 1], d = p[first] - p[first - 1];
        const float cr = c.cross(d);
        if (cr * cr <= tol2 * c.length_squared()) break;
    }
    if (first >= last) return n;
    const Vec2 saved[2] = {p[1], p[2]};
    // Squared inverse lengths of the segments (segment k ends at point k), for the stroke's sides.
    float* inv_seg = nullptr;
    if (reach > 0.0f) {
        _lanes.resize(static_cast<size_t>(last) + 1);
        inv_seg = _lanes.data();
        for (int k = first; k <= last; ++k) {
            const float s2 = (p[k] - p[k - 1]).length_squared();
            inv_seg[k] = s2 > 0.0f ? reciprocal(s2) : 0.0f;
        }
    }
    // Whether the chord from p[a] to p[j] can stand for every point between them.
    auto fits = [&](int a, int j) {
        if (j - a > MAX_SPAN) return false;
        const Vec2 anchor = p[a], c = p[j] - anchor;
        const float l2 = c.length_squared();
        if (!(l2 > SAME_POINT)) return false;
        const float inv = inv_sqrt(l2);
        // Within the tolerance of the chord's ends too (along it, in units of its length).
        const float slack = tol * l2 * inv, hi = l2 + slack, lim = tol2 * l2;
        float worst = 0.0f;
        for (int k = a + 1; k < j; ++k) {
            const Vec2 d = p[k] - anchor;
            const float along = d.dot(c), cr = c.cross(d);
            if (!(along >= -slack && along <= hi && cr * cr <= lim)) return false;
            worst = std::max(worst, std::fabs(cr));
        }
        if (inv_seg == nullptr) return true;
        // Each side of a stroke `reach` away moves off its old place by about reach (1 - cos a), a
        // the angle between a segment and the chord; sin^2 a bounds it.
        const float room = (tol - worst * inv) * l2;
        float turn = 0.0f;
        for (int k = a + 1; k <= j; ++k) {
            const float sc = (p[k] - p[k - 1]).cross(c);
            turn = std::max(turn, sc * sc * inv_seg[k]);
        }
        if (!(reach * turn <= room)) return false;
        // An open end turns with its chord: its corners move by reach sin a.
        if (!closed && (a == 0 || j == last)) {
            const int k = a == 0 ? 1 : j;
            const float sc = (p[k] - p[k - 1]).cross(c);
            return reach * reach * sc * sc * inv_seg[k] <= lim;
        }
        return true;
    };
    int kept = first;
    int a = first - 1;
    for (int j = first + 1; j <= last;) {
        if (fits(a, j)) {
            ++j;
            continue;
        }
        a = j - 1;
        p[kept++] = p[a];
        j = a + 2;
    }
    if (!closed) {
        p[kept++] = p[n - 1];
        return kept;
    }
    // A ring thinned below four points is too small for its fringe to keep its ink (the mitres of a
    // triangle's corners reach far out): it stays as it was (only p[1] and p[2] were written).
    if (kept < 4) {
        p[1] = saved[0];
        p[2] = saved[1];
        return n;
    }
    return kept;
}

bool Tessellator::wide_enough_to_thin() const {
    // Twice the area over the perimeter is the radius for a disc; below a pixel the fringe's inner
    // side folds over and the ink follows the corners rather than the area. The box's half
    // perimeter stands in for the outline's (never shorter for a convex one).
    Vec2 lo = _box_min, hi = _box_max;
    if (!_box_known) {
        const int n = static_cast<int>(_pts.size());
        const Vec2* p = _pts.data();
        lo = hi = p[0];
        for (int i = 1; i < n; ++i) {
            lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y)};
            hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y)};
        }
    }
    return std::fabs(_area2) >= 2.0f * (hi.x - lo.x + hi.y - lo.y) * MIN_THIN_RADIUS;
}

void Tessellator::widen_to_area(float area2) {
    // The chords cut a little off every curve they stand for. The outline moves out along its
    // mitres by the lost area over the perimeter, the same distance everywhere: a thinned run
    // then lies within the tolerance inside its curve and the rest as far outside, where scaling
    // about a centre would push the far ends of long shapes out the most.
    const int n = static_cast<int>(_pts.size());
    Vec2* p = _pts.data();
    const float s = area2 > 0.0f ? 1.0f : -1.0f;
    float a2 = 0.0f, perimeter = 0.0f;
    _normals.resize(static_cast<size_t>(n));
    for (int i = 0, j = n - 1; i < n; j = i++) {
        a2 += p[j].cross(p[i]);
        const Vec2 d = p[i] - p[j];
        const float l2 = d.length_squared();
        perimeter += l2 * inv_sqrt(l2);
        _normals[static_cast<size_t>(j)] = unit_normal(p[j], p[i], s);  // edge j runs from point j to j + 1
    }
    _area2 = a2;
    if (!(a2 * area2 > 0.0f)) return;
    // Moved out by d, a convex polygon gains P d + d^2 (the sum of tan(turn / 2) over its corners).
    float corners = 0.0f;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 n0 = _normals[static_cast<size_t>(j)], n1 = _normals[static_cast<size_t>(i)];
        corners += std::fabs(n0.cross(n1)) / std::max(1.0f + n0.dot(n1), 1e-3f);
    }
    const float lost = 0.5f * (std::fabs(area2) - std::fabs(a2));
    const float out = 2.0f * lost / (perimeter + std::sqrt(perimeter * perimeter + 4.0f * corners * lost));
    if (!(out > 0.0f) || !(out <= THIN_TOLERANCE)) return;
    // A sharp corner's mitre reaches further than the edges move: never past the tolerance.
    const float cap = std::clamp(THIN_TOLERANCE / out, 1.0f, 4.0f);
    Vec2 before = _normals[static_cast<size_t>(n - 1)];
    for (int i = 0; i < n; ++i) {
        const Vec2 after = _normals[static_cast<size_t>(i)];
        p[i] = p[i] + miter(before, after, cap) * out;
        before = after;
    }
    _area2 = area2;
}

bool Tessellator::keep_polygon_shape(float area2, bool left, bool right, Vec2 edge, Vec2 close, Vec2 first) {
    for (const float turn : {edge.cross(close), close.cross(first)}) {
        left |= turn > 0.0f;
        right |= turn < 0.0f;
    }
    _area2 = area2;
    _turn_left = left;
    _turn_right = right;
    return std::isfinite(area2);
}

}  // namespace khv::platform
