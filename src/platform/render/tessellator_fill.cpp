// The tessellator's fills: points taken to the screen, convex and concave polygons (triangulated in
// tessellator_triangulate.cpp), circles, their antialiased fringes.
#include <algorithm>
#include <cmath>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

#ifdef KHV_TESSELLATOR_SSE
namespace {

// Index runs written eight at a time from the polygon's first vertex. A convex fill's fan, per vertex
// stride (1 bare, 2 with a fringe): triangles 1 .. 8 of (0, i, i + 1), and what the next eight add.
struct alignas(16) FanRun {
    uint16_t first[3][8];
    uint16_t step[3][8];
};
constexpr FanRun fan_run(int stride) {
    FanRun r{};
    for (int at = 0; at < 24; ++at) {
        const int tri = at / 3, corner = at % 3;
        r.first[at / 8][at % 8] = static_cast<uint16_t>(corner == 0 ? 0 : stride * (tri + corner));
        r.step[at / 8][at % 8] = static_cast<uint16_t>(corner == 0 ? 0 : 8 * stride);
    }
    return r;
}
constexpr FanRun FAN_RUNS[2] = {fan_run(1), fan_run(2)};

// Four fringe quads (inner vertex 2i, outer 2i + 1, to the next pair), as fill_screen winds them:
// [0] for a polygon wound with positive area, [1] flipped.
struct alignas(16) FringeQuads {
    uint16_t v[3][8];
};
constexpr FringeQuads fringe_quads(bool flip) {
    constexpr int order[2][6] = {{0, 1, 3, 0, 3, 2}, {0, 3, 1, 0, 2, 3}};
    FringeQuads q{};
    for (int at = 0; at < 24; ++at)
        q.v[at / 8][at % 8] = static_cast<uint16_t>(2 * (at / 6) + order[flip][at % 6]);
    return q;
}
constexpr FringeQuads FRINGE_QUADS[2] = {fringe_quads(false), fringe_quads(true)};

}  // namespace
#endif

// ---------------------------------------------------------------------------------------------
// Fills

bool Tessellator::take_points(std::span<const Vec2> points) {
#ifdef KHV_TESSELLATOR_SSE
    if (points.size() >= 4) {
        // Four points at a time through the transform, each one's distance from the point before
        // found in the same registers: with no repeat and nothing infinite or not a number, nothing
        // needs merging. The last block ends at the last point, doing some again: reading back what
        // was just stored in other pieces would stall the loads.
        const int n = static_cast<int>(points.size());
        _pts.resize(points.size());
        Vec2* p = _pts.data();
#if KHV_TESSELLATOR_AVX2
        if (avx2_paths && n >= 8)
            return take_points_eight(_xf, points.data(), n, p) || take_points_one_by_one(points);
#endif
        const float* src = &points[0].x;
        const __m128 xa = _mm_setr_ps(_xf.x_axis.x, _xf.x_axis.y, _xf.x_axis.x, _xf.x_axis.y);
        const __m128 ya = _mm_setr_ps(_xf.y_axis.x, _xf.y_axis.y, _xf.y_axis.x, _xf.y_axis.y);
        const __m128 o = _mm_setr_ps(_xf.origin.x, _xf.origin.y, _xf.origin.x, _xf.origin.y);
        const __m128 same = _mm_set1_ps(SAME_POINT), zero = _mm_setzero_ps();
        // Lane 0 pairs a block's first point with the one before: the first block has none, and the
        // last one's was paired in the block before it.
        const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1)),
                     not_first = _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, -1));
        __m128 bad = zero, repeats = zero, before = zero;
        for (int j = 0; j < n; j += 4) {
            __m128 pairs = j == 0 ? not_first : all;
            if (j + 4 > n) {
                j = n - 4;
                pairs = not_first;
            }
            const __m128 q0 = _mm_loadu_ps(src + 2 * j), q1 = _mm_loadu_ps(src + 2 * j + 4);
            const __m128 t0 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(xa, _mm_shuffle_ps(q0, q0, _MM_SHUFFLE(2, 2, 0, 0))),
                                      _mm_mul_ps(ya, _mm_shuffle_ps(q0, q0, _MM_SHUFFLE(3, 3, 1, 1)))),
                           o);
            const __m128 t1 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(xa, _mm_shuffle_ps(q1, q1, _MM_SHUFFLE(2, 2, 0, 0))),
                                      _mm_mul_ps(ya, _mm_shuffle_ps(q1, q1, _MM_SHUFFLE(3, 3, 1, 1)))),
                           o);
            // Stays 0 unless something is not finite.
            bad = _mm_add_ps(bad, _mm_add_ps(_mm_mul_ps(t0, zero), _mm_mul_ps(t1, zero)));
            _mm_storeu_ps(&p[j].x, t0);
            _mm_storeu_ps(&p[j + 2].x, t1);
            // Each point's predecessor: the last point of the block before, then the block's own.
            const __m128 d0 = _mm_sub_ps(t0, _mm_shuffle_ps(before, t0, _MM_SHUFFLE(1, 0, 3, 2))),
                         d1 = _mm_sub_ps(t1, _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 3, 2)));
            const __m128 s0 = _mm_mul_ps(d0, d0), s1 = _mm_mul_ps(d1, d1);
            const __m128 l2 = _mm_add_ps(_mm_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0)),
                                         _mm_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1)));
            repeats = _mm_or_ps(repeats, _mm_and_ps(pairs, _mm_cmpngt_ps(l2, same)));
            before = t1;
        }
        if (_mm_movemask_ps(_mm_or_ps(repeats, _mm_cmpneq_ps(bad, zero))) == 0) return true;
    }
#endif
    return take_points_one_by_one(points);
}

bool Tessellator::take_points_one_by_one(std::span<const Vec2> points) {
    _pts.resize(points.size());
    Vec2* out = _pts.data();
    size_t n = 0;
    float bad = 0.0f;
    // Locals: the stores below could otherwise alias the transform and force reloads.
    const float ax = _xf.x_axis.x, ay = _xf.x_axis.y, bx = _xf.y_axis.x, by = _xf.y_axis.y, ox = _xf.origin.x,
                oy = _xf.origin.y;
    float lx = 0.0f, ly = 0.0f;
    for (const Vec2& p : points) {
        const float sx = ax * p.x + bx * p.y + ox, sy = ay * p.x + by * p.y + oy;
        bad += sx * 0.0f + sy * 0.0f;  // stays 0 unless a coordinate is infinite or not a number
        const float dx = sx - lx, dy = sy - ly;
        if (n == 0 || dx * dx + dy * dy > SAME_POINT) {
            out[n++] = {sx, sy};
            lx = sx;
            ly = sy;
        }
    }
    _pts.resize(n);
    return bad == 0.0f;
}

#ifdef KHV_TESSELLATOR_SSE
bool Tessellator::take_polygon_wide(std::span<const Vec2> points) {
    // Four points at a time: transform them all, then look at every point's two edges at once. Any
    // repeat (or a point that is not finite) sends the polygon to the one-by-one path, which merges.
    const int n = static_cast<int>(points.size());
    _pts.reserve(points.size() + 8);
    _pts.resize(points.size());
    Vec2* p = _pts.data();
#if KHV_TESSELLATOR_AVX2
    if (avx2_paths) {
        PolygonFacts facts;
        if (!take_polygon_eight(_xf, points.data(), n, p, facts)) return false;
        _box_min = facts.box_min;
        _box_max = facts.box_max;
        _box_known = true;
        _thin_first = facts.thin_first;
        _pts_ok = keep_polygon_shape(facts.area2, facts.left, facts.right, p[n - 1] - p[n - 2],
                                     p[0] - p[n - 1], p[1] - p[0]);
        return true;
    }
#endif
    // Points that are not finite are caught by the edge and area checks below.
    transform_wide(_xf, points.data(), n, p);
    for (int k = 0; k < 5; ++k) p[n + k] = p[k % n];  // wrap-around, past the end

    // Lanes j = i .. i + 3 for the points 1 .. n - 2; their previous and next points exist.
    const __m128 same = _mm_set1_ps(SAME_POINT), tol = _mm_set1_ps(25e-6f), zero = _mm_setzero_ps();
    const __m128 thin2 = _mm_set1_ps(THIN_TOLERANCE * THIN_TOLERANCE);
    __m128 repeats = zero, lefts = zero, rights = zero, area = zero;
    _thin_first = n - 1;
    // The bounding box on the way (lanes past the end hold the first points again, which belong to it).
    __m128 min_x = _mm_set1_ps(p[0].x), max_x = min_x, min_y = _mm_set1_ps(p[0].y), max_y = min_y;
    auto soa = [&](int at, __m128& x, __m128& y) {
        const __m128 a = _mm_loadu_ps(&p[at].x), b = _mm_loadu_ps(&p[at + 2].x);
        x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    };
    for (int j = 1; j <= n - 2; j += 4) {
        __m128 x0, y0, x1, y1, x2, y2;
        soa(j - 1, x0, y0);
        soa(j, x1, y1);
        soa(j + 1, x2, y2);
        const int valid = std::min(4, n - 1 - j);
        const __m128 live =
            _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(valid)));
        const __m128 ex = _mm_sub_ps(x1, x0), ey = _mm_sub_ps(y1, y0), fx = _mm_sub_ps(x2, x1),
                     fy = _mm_sub_ps(y2, y1);
        const __m128 le = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
        const __m128 lf = _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy));
        // Not greater (a repeat, or not a number) in a live lane.
        repeats =
            _mm_or_ps(repeats, _mm_and_ps(live, _mm_or_ps(_mm_cmpngt_ps(le, same), _mm_cmpngt_ps(lf, same))));
        const __m128 turn = _mm_sub_ps(_mm_mul_ps(ex, fy), _mm_mul_ps(ey, fx));
        const __m128 real =
            _mm_and_ps(live, _mm_cmpgt_ps(_mm_mul_ps(turn, turn), _mm_mul_ps(tol, _mm_mul_ps(le, lf))));
        lefts = _mm_or_ps(lefts, _mm_and_ps(real, _mm_cmpgt_ps(turn, zero)));
        rights = _mm_or_ps(rights, _mm_and_ps(real, _mm_cmplt_ps(turn, zero)));
        // Point j near the chord of its neighbours (for the thinning): turn^2 <= tol^2 |e + f|^2.
        if (_thin_first == n - 1) {
            const __m128 cx = _mm_add_ps(ex, fx), cy = _mm_add_ps(ey, fy);
            const __m128 near = _mm_and_ps(
                live, _mm_cmple_ps(_mm_mul_ps(turn, turn),
                                   _mm_mul_ps(thin2, _mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy)))));
            if (const int mask = _mm_movemask_ps(near); mask != 0)
                _thin_first = j + __builtin_ctz(static_cast<unsigned>(mask));
        }
        area = _mm_add_ps(area, _mm_and_ps(live, _mm_sub_ps(_mm_mul_ps(x1, y2), _mm_mul_ps(y1, x2))));
        min_x = _mm_min_ps(min_x, x1);
        max_x = _mm_max_ps(max_x, x1);
        min_y = _mm_min_ps(min_y, y1);
        max_y = _mm_max_ps(max_y, y1);
    }
    const Vec2 close = p[0] - p[n - 1];
    if (_mm_movemask_ps(repeats) != 0 || !(close.length_squared() > SAME_POINT)) return false;
    alignas(16) float sums[4], box[4][4];
    _mm_store_ps(sums, area);
    _mm_store_ps(box[0], min_x);
    _mm_store_ps(box[1], min_y);
    _mm_store_ps(box[2], max_x);
    _mm_store_ps(box[3], max_y);
    _box_min = _box_max = p[n - 1];
    for (int k = 0; k < 4; ++k) {
        _box_min = {std::min(_box_min.x, box[0][k]), std::min(_box_min.y, box[1][k])};
        _box_max = {std::max(_box_max.x, box[2][k]), std::max(_box_max.y, box[3][k])};
    }
    _box_known = true;
    const float area2 = sums[0] + sums[1] + sums[2] + sums[3] + p[0].cross(p[1]) + p[n - 1].cross(p[0]);
    _pts_ok = keep_polygon_shape(area2, _mm_movemask_ps(lefts) != 0, _mm_movemask_ps(rights) != 0,
                                 p[n - 1] - p[n - 2], close, p[1] - p[0]);
    return true;
}
#endif

bool Tessellator::take_polygon(std::span<const Vec2> points) {
    _box_known = false;
    _thin_first = 0;
#ifdef KHV_TESSELLATOR_SSE
    if (points.size() >= 8 && take_polygon_wide(points)) return _pts_ok;
#endif
    _pts.resize(points.size());
    Vec2* out = _pts.data();
    const float ax = _xf.x_axis.x, ay = _xf.x_axis.y, bx = _xf.y_axis.x, by = _xf.y_axis.y, ox = _xf.origin.x,
                oy = _xf.origin.y;
    // Transform, merge repeats, and sum twice the area and the signs of the turns on the way, so the
    // fill needs no second look at the points. A point that is not finite refuses the polygon
    // (it would otherwise pass for a repeat and be merged away).
    size_t n = 0;
    float area2 = 0.0f, bad = 0.0f;
    bool left = false, right = false;
    Vec2 last, edge;
    for (const Vec2& p : points) {
        const Vec2 s{ax * p.x + bx * p.y + ox, ay * p.x + by * p.y + oy};
        bad += s.x * 0.0f + s.y * 0.0f;  // stays 0 unless a coordinate is infinite or not a number
        const Vec2 d = s - last;
        if (n != 0 && !(d.length_squared() > SAME_POINT)) continue;
        if (n >= 2) {
            // Turns below about 0.3 degrees are rounding on dense outlines, not corners (compared
            // squared: |turn| > 5e-3 |edge| |d|).
            const float turn = edge.cross(d);
            const bool real = turn * turn > 25e-6f * edge.length_squared() * d.length_squared();
            left |= real & (turn > 0.0f);
            right |= real & (turn < 0.0f);
        }
        if (n >= 1) area2 += last.cross(s);
        out[n++] = s;
        edge = d;
        last = s;
    }
    while (n > 1 && (out[n - 1] - out[0]).length_squared() <= SAME_POINT) {
        // The closing repeat of the first point: its turn was counted against the first point already.
        area2 -= out[n - 2].cross(out[n - 1]);
        --n;
        if (n >= 2) edge = out[n - 1] - out[n - 2];
    }
    _pts.resize(n);
    if (n < 3 || bad != 0.0f) return false;
    area2 += out[n - 1].cross(out[0]);
    return keep_polygon_shape(area2, left, right, edge, out[0] - out[n - 1], out[1] - out[0]);
}

void Tessellator::fill_polygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3) return;
    if (!take_polygon(points)) return;
    // Only convex outlines are thinned: leaving out points of one keeps it convex, so no edge can
    // come to cross another.
    const bool convex = _area2 > 0.0f ? !_turn_right : !_turn_left;
    if (convex && wide_enough_to_thin()) {
        const int n = static_cast<int>(_pts.size());
        const int kept = thin_screen_points(n, true, 0.0f, _thin_first);
        if (kept < n) {
            _pts.resize(static_cast<size_t>(kept));
            widen_to_area(_area2);
        }
    }
    fill_screen(false, pack(color), false, true);
}

void Tessellator::fill_polygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (points.size() < 3 || colors.empty()) return;
    _pts.clear();
    _cols.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 s = _xf.xform(points[i]);
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
        if (_pts.empty() || (s - _pts.back()).length_squared() > SAME_POINT) {
            _pts.push_back(s);
            _cols.push_back(pack(colors[std::min(i, colors.size() - 1)]));
        }
    }
    fill_screen(true, 0, false);
}

void Tessellator::fill_circle(Vec2 center, float radius, Color color) {
    if (!(radius > 0.0f)) return;
    const float screen_r = radius * std::sqrt(std::fabs(_det));
    const int n = circle_segments(std::max(screen_r, radius * _xf.max_scale() * 0.999f));
    _pts.resize(n);
    const float step = 2.0f * PI / static_cast<float>(n);
    if (n < 12) {
        // So few corners cut off a visible share of a small disc: the polygon is widened until it
        // covers the disc's area (its corners then lie as far outside the circle as its edges inside).
        radius *= std::sqrt(2.0f * PI / (static_cast<float>(n) * std::sin(step)));
    }
    // Rotate the unit step instead of calling sin and cos per point.
    const float cs = std::cos(step), sn = std::sin(step);
    float x = radius, y = 0.0f;
    for (int i = 0; i < n; ++i) {
        _pts[i] = _xf.xform(center + Vec2{x, y});
        const float nx = x * cs - y * sn;
        y = x * sn + y * cs;
        x = nx;
    }
    fill_screen(false, pack(color), true);
}

void Tessellator::fringe_vertices(int n, float feather, Vertex* vtx, uint32_t color, const uint32_t* cols,
                                  bool normals_known, float widen) {
    // Edge normals first (slot k holds edge k - 1, slot 0 the closing edge), then per point the
    // mitre of its two edges' normals, capped at four fringe widths, gives its inner and outer vertex.
    const size_t stride = normal_stride(n);
    _lanes.resize(2 * stride);
    float* nx = _lanes.data();
    float* ny = nx + stride;
    const uint32_t clear = transparent(color);
#ifdef KHV_TESSELLATOR_SSE
    // The points wrap around: edge k runs from point k to point k + 1 (mod n).
    _pts.reserve(static_cast<size_t>(n) + WRAP_POINTS);
    Vec2* p = _pts.data();
    for (int k = 0; k < WRAP_POINTS; ++k) p[n + k] = p[k % n];
#if KHV_TESSELLATOR_AVX2
    if (avx2_paths) {
        fringe_vertices_eight(p, n, nx, ny, normals_known, feather, widen, _widen_cap, vtx, color, cols);
        return;
    }
#endif
    const __m128 half = _mm_set1_ps(0.5f), three_halves = _mm_set1_ps(1.5f), two = _mm_set1_ps(2.0f);
    for (int i = 0; i < n && !normals_known; i += 4) store_edge_normals(edge_lanes(p, i), nx, ny, i);
    if (!normals_known) {
        nx[0] = nx[n];
        ny[0] = ny[n];
    }
    // A thinned outline moves out by `widen` along its mitres capped at _widen_cap (as widen_to_area
    // moves it) before its fringe goes either way.
    const __m128 off = _mm_set1_ps(widen), wcap = _mm_set1_ps(_widen_cap);
    const __m128 f = _mm_set1_ps(feather), sixteenth = _mm_set1_ps(1.0f / 16.0f), four = _mm_set1_ps(4.0f),
                 tiny = _mm_set1_ps(1e-6f);
    alignas(16) float in_x[4], in_y[4], out_x[4], out_y[4];
    // The colour, a zero u, the clear colour and a zero v, as the lanes of a vertex pair hold them.
    const __m128 paint =
        _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(color), 0, static_cast<int>(clear), 0));
    const __m128 zero_pair = _mm_setzero_ps();
    // Mitres longer than four fringe widths, reversals and (when widening) mitres longer than the
    // widening's cap are rare; the lanes of four points that hold none of them take the mitre as
    // it stands, h / |h|^2, with no square root. The bound is a hair above both caps, so a lane on
    // either cap still goes the long way (which gives the same result for the lanes that don't).
    const __m128 rare = _mm_set1_ps(
        widen != 0.0f ? std::max(1.0f / 16.0f, 1.0001f / (_widen_cap * _widen_cap)) : 1.0f / 16.0f);
    for (int i = 0; i < n; i += 4) {
        const __m128 ax = _mm_loadu_ps(nx + i), ay = _mm_loadu_ps(ny + i);
        const __m128 bx = _mm_loadu_ps(nx + i + 1), by = _mm_loadu_ps(ny + i + 1);
        const __m128 hx = _mm_mul_ps(half, _mm_add_ps(ax, bx)), hy = _mm_mul_ps(half, _mm_add_ps(ay, by));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hy, hy));
        // |m| = 1 / |h| as m = h / |h|^2, capped at four: then m = 4 h / |h|.
        __m128 rc = _mm_rcp_ps(d2);
        rc = _mm_mul_ps(rc, _mm_sub_ps(two, _mm_mul_ps(d2, rc)));
        // The fringe's mitre (s) and the widening's (w), unit normals' mitres before their lengths.
        __m128 sx, sy, wx, wy;
        if (_mm_movemask_ps(_mm_cmplt_ps(d2, rare)) == 0) {
            sx = wx = _mm_mul_ps(hx, rc);
            sy = wy = _mm_mul_ps(hy, rc);
        } else {
            __m128 rs = _mm_rsqrt_ps(d2);
            rs = _mm_mul_ps(rs,
                            _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half, d2), _mm_mul_ps(rs, rs))));
            const __m128 long_mitre = _mm_cmplt_ps(d2, sixteenth);
            const __m128 scale =
                _mm_or_ps(_mm_andnot_ps(long_mitre, rc), _mm_and_ps(long_mitre, _mm_mul_ps(four, rs)));
            // A reversal (the normals cancel): no sensible mitre, use one side's normal.
            const __m128 reversal = _mm_cmplt_ps(d2, tiny);
            sx = _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hx, scale)), _mm_and_ps(reversal, bx));
            sy = _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hy, scale)), _mm_and_ps(reversal, by));
            const __m128 short_w = _mm_cmplt_ps(_mm_mul_ps(_mm_mul_ps(d2, wcap), wcap), _mm_set1_ps(1.0f));
            const __m128 sw =
                _mm_or_ps(_mm_andnot_ps(short_w, rc), _mm_and_ps(short_w, _mm_mul_ps(wcap, rs)));
            wx = _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hx, sw)), _mm_and_ps(reversal, bx));
            wy = _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hy, sw)), _mm_and_ps(reversal, by));
        }
        const __m128 mx = _mm_mul_ps(f, sx), my = _mm_mul_ps(f, sy);
        const __m128 a = _mm_loadu_ps(&p[i].x), b = _mm_loadu_ps(&p[i + 2].x);
        __m128 px = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)),
               py = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        if (widen != 0.0f) {
            px = _mm_add_ps(px, _mm_mul_ps(wx, off));
            py = _mm_add_ps(py, _mm_mul_ps(wy, off));
        }
        const __m128 ix = _mm_sub_ps(px, mx), iy = _mm_sub_ps(py, my), ox = _mm_add_ps(px, mx),
                     oy = _mm_add_ps(py, my);
        Vertex* v = vtx + 2 * i;
        if (cols == nullptr) {
            // Four points' vertex pairs straight from the lanes (past the end too: the caller leaves room):
            // per point (x, y, colour, u) and (v, x, y, clear) for its inner and outer vertex, then the outer
            // one's (u, v).
            const __m128 in01 = _mm_unpacklo_ps(ix, iy), in23 = _mm_unpackhi_ps(ix, iy);
            const __m128 out01 = _mm_unpacklo_ps(ox, oy), out23 = _mm_unpackhi_ps(ox, oy);
            float* dst = &v[0].position.x;
            auto pair = [&](__m128 inner, __m128 outer, float* at) {
                _mm_storeu_ps(at, inner);
                _mm_storeu_ps(at + 4, _mm_shuffle_ps(outer, outer, _MM_SHUFFLE(2, 1, 0, 3)));
                _mm_storel_pi(reinterpret_cast<__m64*>(at + 8), zero_pair);
            };
            pair(_mm_movelh_ps(in01, paint), _mm_shuffle_ps(out01, paint, _MM_SHUFFLE(3, 2, 1, 0)), dst);
            pair(_mm_shuffle_ps(in01, paint, _MM_SHUFFLE(1, 0, 3, 2)),
                 _mm_shuffle_ps(out01, paint, _MM_SHUFFLE(3, 2, 3, 2)), dst + 10);
            pair(_mm_movelh_ps(in23, paint), _mm_shuffle_ps(out23, paint, _MM_SHUFFLE(3, 2, 1, 0)), dst + 20);
            pair(_mm_shuffle_ps(in23, paint, _MM_SHUFFLE(1, 0, 3, 2)),
                 _mm_shuffle_ps(out23, paint, _MM_SHUFFLE(3, 2, 3, 2)), dst + 30);
            continue;
        }
        _mm_store_ps(in_x, ix);
        _mm_store_ps(in_y, iy);
        _mm_store_ps(out_x, ox);
        _mm_store_ps(out_y, oy);
        const int lanes = std::min(4, n - i);
        for (int k = 0; k < lanes; ++k) {
            const uint32_t c = cols ? cols[i + k] : color;
            v[2 * k] = {{in_x[k], in_y[k]}, c, {}};
            v[2 * k + 1] = {{out_x[k], out_y[k]}, cols ? transparent(c) : clear, {}};
        }
    }
#else
    (void)normals_known;
    (void)widen;
    const Vec2* p = _pts.data();
    for (int i = 0; i < n; ++i) {
        const Vec2 u = unit_normal(p[i], p[i + 1 < n ? i + 1 : 0], 1.0f);
        nx[i + 1] = u.x;
        ny[i + 1] = u.y;
    }
    nx[0] = nx[n];
    ny[0] = ny[n];
    for (int i = 0; i < n; ++i) {
        const Vec2 m = miter({nx[i], ny[i]}, {nx[i + 1], ny[i + 1]}, 4.0f) * feather;
        const uint32_t c = cols ? cols[i] : color;
        vtx[2 * i] = {p[i] - m, c, {}};
        vtx[2 * i + 1] = {p[i] + m, cols ? transparent(c) : clear, {}};
    }
#endif
}

void Tessellator::fill_screen(bool per_point, uint32_t color, bool known_convex, bool analysed) {
    // What a thinned fill's widening left to the fringe holds for this polygon only.
    const bool normals_known = _fringe_normals;
    const float widen = _widen_out;
    _fringe_normals = false;
    _widen_out = 0.0f;
    int n = static_cast<int>(_pts.size());
    if (!analysed) {
        while (n > 1 && (_pts[n - 1] - _pts[0]).length_squared() <= SAME_POINT) --n;  // closing repeat
        if (n < 3) return;
        // One pass for the area and the turns: convex when every turn has the area's sign.
        float area2 = 0.0f;
        bool left = false, right = false;
        Vec2 a = _pts[n - 2], b = _pts[n - 1];
        for (int i = 0; i < n; ++i) {
            const Vec2 c = _pts[i];
            area2 += b.cross(c);
            const float turn = (b - a).cross(c - b);
            left |= turn > 0.0f;
            right |= turn < 0.0f;
            a = b;
            b = c;
        }
        _area2 = area2;
        _turn_left = left;
        _turn_right = right;
    }
    if (n < 3) return;
    if (!(std::fabs(_area2) > 2e-6f)) return;  // degenerate (also catches NaN)
    const float s = _area2 > 0.0f ? 1.0f : -1.0f;
    const bool convex = known_convex || (s > 0.0f ? !_turn_right : !_turn_left);
    if (!convex) triangulate(n, s, false);
    const size_t inside = convex ? 3 * static_cast<size_t>(n - 2) : _tri.size();

    // A polygon too large for a batch with its fringe goes without one; beyond that it is not drawn.
    if (static_cast<size_t>(n) > Mesh::MAX_BATCH_VERTICES) return;
    const bool saved_aa = _aa;
    if (2 * static_cast<size_t>(n) > Mesh::MAX_BATCH_VERTICES) _aa = false;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{_aa, saved_aa};
    const int stride = _aa ? 2 : 1;
    const size_t vstart = _mesh->vertices.size();
    const int base = static_cast<int>(_mesh->begin(nullptr, static_cast<size_t>(stride) * n));
    const uint32_t* cols = per_point ? _cols.data() : nullptr;
    const size_t ib = _mesh->indices.size();
    // The runs below write whole runs of 24 indices: room for the last one's overhang.
    const size_t index_count = ib + inside + (_aa ? 6 * static_cast<size_t>(n) : 0);
    _mesh->indices.resize(index_count + 24);
    _mesh->indices.resize(index_count);
    uint16_t* idx = _mesh->indices.data() + ib;
    if (convex) {
        int i = 1;
#ifdef KHV_TESSELLATOR_SSE
        // Eight triangles of the fan at a time: every third index is the hub, the rest step on. The
        // last run's overhang lands where the fringe's indices go, or past the end.
        {
            const FanRun& run = FAN_RUNS[stride - 1];
            const __m128i at = _mm_set1_epi16(static_cast<short>(base));
            __m128i fan[3], step[3];
            for (int v = 0; v < 3; ++v) {
                fan[v] = _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(run.first[v])), at);
                step[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(run.step[v]));
            }
            for (; i + 1 < n; i += 8) {
                for (int v = 0; v < 3; ++v) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(idx + 8 * v), fan[v]);
                    fan[v] = _mm_add_epi16(fan[v], step[v]);
                }
                idx += 24;
            }
            idx = _mesh->indices.data() + ib + inside;
        }
#endif
        for (; i + 1 < n; ++i) {
            *idx++ = static_cast<uint16_t>(base);
            *idx++ = static_cast<uint16_t>(base + stride * i);
            *idx++ = static_cast<uint16_t>(base + stride * (i + 1));
        }
    } else {
        for (size_t i = 0; i < _tri.size(); ++i) *idx++ = static_cast<uint16_t>(base + stride * _tri[i]);
    }
    if (!_aa) {
#ifdef KHV_TESSELLATOR_SSE
        if (widen != 0.0f) {
            _widen_out = widen;
            move_out_now();
            _widen_out = 0.0f;
        }
#endif
        _mesh->vertices.resize(vstart + n);
        Vertex* vtx = _mesh->vertices.data() + vstart;
        for (int i = 0; i < n; ++i) vtx[i] = {_pts[i], cols ? cols[i] : color, {}};
        return;
    }

    // Per vertex an inner (opaque) and an outer (clear) point along the mitre of its two edges'
    // outward normals, capped at four fringe widths.
    // Room for the last eight points' pairs, which are written whole.
    _mesh->vertices.resize(vstart + 2 * static_cast<size_t>(n) + 14);
    _mesh->vertices.resize(vstart + 2 * static_cast<size_t>(n));
    Vertex* vtx = _mesh->vertices.data() + vstart;
    fringe_vertices(n, FEATHER * s, vtx, color, cols, normals_known, widen);
    // Fringe quads wound like the inside.
    const bool flip = s < 0.0f;
    int i = 0;
#ifdef KHV_TESSELLATOR_SSE
    // Four quads at a time, past the end too; the last one, which closes the ring, is written again
    // by the loop below.
    {
        const __m128i at = _mm_set1_epi16(static_cast<short>(base));
        __m128i quads[3];
        for (int v = 0; v < 3; ++v)
            quads[v] =
                _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(FRINGE_QUADS[flip].v[v])), at);
        const __m128i eight = _mm_set1_epi16(8);
        for (; i + 4 < n; i += 4) {
            for (int v = 0; v < 3; ++v) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(idx + 8 * v), quads[v]);
                quads[v] = _mm_add_epi16(quads[v], eight);
            }
            idx += 24;
        }
    }
#endif
    for (; i < n; ++i) {
        const int ii = base + 2 * i, jj = i + 1 < n ? ii + 2 : base;
        idx[0] = static_cast<uint16_t>(ii);
        idx[1] = static_cast<uint16_t>(flip ? jj + 1 : ii + 1);
        idx[2] = static_cast<uint16_t>(flip ? ii + 1 : jj + 1);
        idx[3] = static_cast<uint16_t>(ii);
        idx[4] = static_cast<uint16_t>(flip ? jj : jj + 1);
        idx[5] = static_cast<uint16_t>(flip ? jj + 1 : jj);
        idx += 6;
    }
}

}  // namespace khv::platform
