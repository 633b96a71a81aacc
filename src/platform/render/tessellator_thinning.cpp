// The tessellator's thinning: points that carry no visible detail on screen left out, thinned fills widened
// back to their area.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

// ---------------------------------------------------------------------------------------------
// Thinning

namespace {

// Room to spare for a chord of m segments along a curve: its points' deviations from a chord grow about
// as the square of the chord's length, so one of m + 1 segments may fit when these of m lie within
// (m / (m + 1))^2 of the tolerance; a fifth more than that, as a longer chord missed costs a point.
struct RoomTable {
    float share[40];
};
constexpr RoomTable room_table() {
    RoomTable t{};
    for (int m = 1; m < 40; ++m)
        t.share[m] = 1.2f * static_cast<float>(m * m) / static_cast<float>((m + 1) * (m + 1));
    return t;
}
constexpr RoomTable ROOM_TABLE = room_table();
constexpr const float (&ROOM)[40] = ROOM_TABLE.share;

}  // namespace

int Tessellator::thin_screen_points(int n, bool closed, float reach, int from) {
    if (!_thinning || n < (closed ? 4 : 3)) return n;
    // Past this many points a chord is taken as it is: long straight runs stay linear in cost.
    constexpr int MAX_SPAN = 32;
    static_assert(MAX_SPAN < static_cast<int>(std::size(ROOM)));
    const float tol = THIN_TOLERANCE, tol2 = tol * tol;
    _pts.reserve(static_cast<size_t>(n) + 4);
    Vec2* p = _pts.data();
    // A ring runs on to its first point again.
    const int last = closed ? n : n - 1;
    if (closed) p[n] = p[0];
    // A point can only go when it lies near the chord of its two neighbours: up to the first such
    // point everything stays where it is, and outlines as fine as the tolerance cost one pass (or
    // none, when the caller found that point on its own pass over them).
    int first = from > 0 ? std::min(from, last) : 1;
#ifdef KHV_TESSELLATOR_SSE
    // Four points at a time while none of them does.
    if (from <= 0) {
        const __m128 lim = _mm_set1_ps(tol2);
        for (; first + 4 <= last; first += 4) {
            const __m128 a0 = _mm_loadu_ps(&p[first - 1].x), a1 = _mm_loadu_ps(&p[first + 1].x);
            const __m128 b0 = _mm_loadu_ps(&p[first].x), b1 = _mm_loadu_ps(&p[first + 2].x);
            const __m128 c0 = _mm_loadu_ps(&p[first + 1].x), c1 = _mm_loadu_ps(&p[first + 3].x);
            const __m128 ax = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)),
                         ay = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 cx = _mm_sub_ps(_mm_shuffle_ps(c0, c1, _MM_SHUFFLE(2, 0, 2, 0)), ax),
                         cy = _mm_sub_ps(_mm_shuffle_ps(c0, c1, _MM_SHUFFLE(3, 1, 3, 1)), ay);
            const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)), ax),
                         dy = _mm_sub_ps(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1)), ay);
            const __m128 cr = _mm_sub_ps(_mm_mul_ps(cx, dy), _mm_mul_ps(cy, dx));
            const __m128 l2 = _mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy));
            if (_mm_movemask_ps(_mm_cmple_ps(_mm_mul_ps(cr, cr), _mm_mul_ps(lim, l2))) != 0) break;
        }
    }
#endif
    for (; first < last; ++first) {
        const Vec2 c = p[first + 1] - p[first - 1], d = p[first] - p[first - 1];
        const float cr = c.cross(d);
        if (cr * cr <= tol2 * c.length_squared()) break;
    }
    if (first >= last) return n;
    const Vec2 saved[2] = {p[1], p[2]};
    // The segments' directions as unit vectors (segment k ends at point k; none for a repeat), for the
    // stroke's sides.
    float* ux = nullptr;
    float* uy = nullptr;
    if (reach > 0.0f) {
        const size_t stride = static_cast<size_t>(last) + 4;
        _lanes.resize(2 * stride);
        ux = _lanes.data();
        uy = ux + stride;
        int k = first;
#ifdef KHV_TESSELLATOR_SSE
        // Four at a time (the lanes past the last point write slots nothing reads).
        const __m128 zero = _mm_setzero_ps();
        for (; k <= last; k += 4) {
            const EdgeLanes e = edge_lanes(p, k - 1);
            const __m128 r = _mm_and_ps(_mm_cmpgt_ps(e.l2, zero), e.inv);
            _mm_storeu_ps(ux + k, _mm_mul_ps(e.dx, r));
            _mm_storeu_ps(uy + k, _mm_mul_ps(e.dy, r));
        }
#endif
        for (; k <= last; ++k) {
            const Vec2 d = p[k] - p[k - 1];
            const float s2 = d.length_squared();
            const float r = s2 > 0.0f ? inv_sqrt(s2) : 0.0f;
            ux[k] = d.x * r;
            uy[k] = d.y * r;
        }
    }
    // Whether the chord from p[a] to p[j] can stand for every point between them: 0 when it cannot, 1
    // when it can, 2 when it can with room to spare: everything it leaves out lies within `share` of
    // the tolerance (a longer chord along the same curve is then likely to fit too).
    auto fits = [&](int a, int j, float share) {
        if (j - a > MAX_SPAN) return 0;
        const Vec2 anchor = p[a], c = p[j] - anchor;
        const float l2 = c.length_squared();
        if (!(l2 > SAME_POINT)) return 0;
        const float lim = tol2 * l2;
        // The chord's length is only needed for a point that lies past one of its ends: most chords
        // never take a square root.
        float inv = -1.0f;
        float worst = 0.0f;  // the largest cross product squared: |c|^2 times the farthest point's distance^2
        for (int k = a + 1; k < j; ++k) {
            const Vec2 d = p[k] - anchor;
            const float along = d.dot(c), cr = c.cross(d), cr2 = cr * cr;
            if (!(cr2 <= lim)) return 0;
            if (!(along >= 0.0f && along <= l2)) {
                // Within the tolerance of the chord's ends too (along it, in units of its length).
                if (inv < 0.0f) inv = inv_sqrt(l2);
                const float slack = tol * l2 * inv;
                if (!(along >= -slack && along <= l2 + slack)) return 0;
            }
            worst = std::max(worst, cr2);
        }
        if (ux == nullptr) return worst <= lim * share * share ? 2 : 1;
        // Each side of a stroke `reach` away moves off its old place by about reach (1 - cos a), a
        // the angle between a segment and the chord; sin^2 a bounds it. With the farthest point's
        // distance that is at most the tolerance: distance |c| <= tol |c|^2 - reach turn (in units
        // of |c|^2), compared squared.
        float turn = 0.0f;
        for (int k = a + 1; k <= j; ++k) {
            const float sc = ux[k] * c.y - uy[k] * c.x;
            turn = std::max(turn, sc * sc);
        }
        const float room = tol * l2 - reach * turn;
        if (!(room >= 0.0f && worst * l2 <= room * room)) return 0;
        // An open end turns with its chord: its corners move by reach sin a.
        if (!closed && (a == 0 || j == last)) {
            const int k = a == 0 ? 1 : j;
            const float sc = ux[k] * c.y - uy[k] * c.x;
            if (!(reach * reach * sc * sc <= lim)) return 0;
        }
        const float spare = tol * l2 * share - reach * turn;
        return spare >= 0.0f && worst * l2 <= spare * spare ? 2 : 1;
    };
    // Each chord is first tried as long as the one before it: along a smooth curve they keep about
    // the same length, and most chords are then found in one test. Only a chord with room to spare
    // is tried further, one end at a time, and a chord that does not fit starts again from the
    // shortest. Every chord taken fits.
    int kept = first;
    int a = first - 1;
    int span = 0;
    while (a + 1 < last) {
        int fail = a + span + 1;
        int fit = 0;
        if (span > 1 && fail <= last + 1) {
            fit = fits(a, fail - 1, ROOM[span]);
        }
        if (fit == 0) fail = a + 2;
        if (fit != 1)
            while (fail <= last && fits(a, fail, 0.0f) != 0) ++fail;
        span = fail - 1 - a;
        if (fail > last) break;
        a = fail - 1;
        p[kept++] = p[a];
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
    const float s = area2 > 0.0f ? 1.0f : -1.0f;
#ifdef KHV_TESSELLATOR_SSE
    // With a fringe to come the edges' normals are found once, four at a time, in the fringe's own
    // layout, and the move itself is left to the fringe, which makes it on the way.
    if (_aa && 2 * static_cast<size_t>(n) <= Mesh::MAX_BATCH_VERTICES) {
        widen_with_fringe(area2, s);
        return;
    }
#endif
    Vec2* p = _pts.data();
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

#ifdef KHV_TESSELLATOR_SSE
void Tessellator::widen_with_fringe(float area2, float s) {
    const int n = static_cast<int>(_pts.size());
    const size_t stride = normal_stride(n);
    _lanes.resize(2 * stride);
    float* nx = _lanes.data();
    float* ny = nx + stride;
    _pts.reserve(static_cast<size_t>(n) + WRAP_POINTS);
    Vec2* p = _pts.data();
    for (int k = 0; k < WRAP_POINTS; ++k) p[n + k] = p[k % n];
#if KHV_TESSELLATOR_AVX2
    if (avx2_paths) {
        const OutlineSums sums = outline_normals_eight(p, n, nx, ny);
        widen_by(area2, s, sums.area2, sums.perimeter, sums.corners);
        return;
    }
#endif
    // Slot k + 1 holds edge k (point k to k + 1), slot 0 the closing edge; normals without the
    // winding's sign, as fringe_vertices keeps them.
    const __m128 zero = _mm_setzero_ps();
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128 area = zero, perimeter = zero;
    for (int i = 0; i < n; i += 4) {
        const EdgeLanes e = edge_lanes(p, i);
        const __m128 live = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(n - i)));
        area = _mm_add_ps(area, _mm_and_ps(live, _mm_sub_ps(_mm_mul_ps(e.x0, e.y1), _mm_mul_ps(e.y0, e.x1))));
        perimeter = _mm_add_ps(perimeter, _mm_and_ps(live, _mm_mul_ps(e.l2, e.inv)));
        store_edge_normals(e, nx, ny, i);
    }
    nx[0] = nx[n];
    ny[0] = ny[n];
    alignas(16) float sums[2][4];
    _mm_store_ps(sums[0], area);
    _mm_store_ps(sums[1], perimeter);
    const float a2 = sums[0][0] + sums[0][1] + sums[0][2] + sums[0][3];
    const float around = sums[1][0] + sums[1][1] + sums[1][2] + sums[1][3];
    if (!(a2 * area2 > 0.0f)) {
        widen_by(area2, s, a2, around, 0.0f);
        return;
    }
    // Moved out by d, a convex polygon gains P d + d^2 (the sum of tan(turn / 2) over its corners).
    const __m128 one = _mm_set1_ps(1.0f), least = _mm_set1_ps(1e-3f), sign = _mm_set1_ps(-0.0f);
    __m128 corner_sum = zero;
    for (int i = 0; i < n; i += 4) {
        const __m128 ax = _mm_loadu_ps(nx + i), ay = _mm_loadu_ps(ny + i);
        const __m128 bx = _mm_loadu_ps(nx + i + 1), by = _mm_loadu_ps(ny + i + 1);
        const __m128 cross = _mm_andnot_ps(sign, _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(ay, bx)));
        const __m128 dot = _mm_add_ps(one, _mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)));
        const __m128 live = _mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(n - i)));
        corner_sum = _mm_add_ps(corner_sum, _mm_and_ps(live, _mm_div_ps(cross, _mm_max_ps(dot, least))));
    }
    alignas(16) float cs[4];
    _mm_store_ps(cs, corner_sum);
    widen_by(area2, s, a2, around, cs[0] + cs[1] + cs[2] + cs[3]);
}

void Tessellator::widen_by(float area2, float s, float a2, float around, float corners) {
    _area2 = a2;
    _fringe_normals = true;
    if (!(a2 * area2 > 0.0f)) return;
    const float lost = 0.5f * (std::fabs(area2) - std::fabs(a2));
    const float out = 2.0f * lost / (around + std::sqrt(around * around + 4.0f * corners * lost));
    if (!(out > 0.0f) || !(out <= THIN_TOLERANCE)) return;
    _widen_out = out * s;
    _widen_cap = std::clamp(THIN_TOLERANCE / out, 1.0f, 4.0f);
    _area2 = area2;
}

void Tessellator::move_out_now() {
    // The move widen_with_fringe left to a fringe that is not drawn after all.
    const int n = static_cast<int>(_pts.size());
    const size_t stride = normal_stride(n);
    const float* nx = _lanes.data();
    const float* ny = nx + stride;
    for (int i = 0; i < n; ++i)
        _pts[i] = _pts[i] + miter({nx[i], ny[i]}, {nx[i + 1], ny[i + 1]}, _widen_cap) * _widen_out;
}
#endif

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
