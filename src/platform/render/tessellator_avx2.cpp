// The tessellator's fill loops eight points at a time, for processors with AVX2 (chosen at run time):
// the same points on screen and the same tests of each as the four-point paths.
#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

#if KHV_TESSELLATOR_AVX2
#include <algorithm>
#include <cstring>

#include <immintrin.h>

namespace khv::platform::tess {

// The processor's features are read first in case this runs before the runtime's own start-up code.
const bool HAS_AVX2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
bool avx2_paths = HAS_AVX2;

namespace {

// [prev7, cur0 .. cur6]: each lane's left neighbour, the first lane's from the previous eight.
[[gnu::target("avx2")]] inline __m256 after(__m256 prev, __m256 cur) {
    const __m256 joined = _mm256_permute2f128_ps(prev, cur, 0x21);  // prev's upper half, cur's lower
    return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(cur), _mm256_castps_si256(joined), 12));
}

// Eight points' x and y lanes from p[0 .. 7].
[[gnu::target("avx2")]] inline void load_eight(const Vec2* p, __m256& x, __m256& y) {
    const __m256 lo = _mm256_loadu_ps(&p[0].x), hi = _mm256_loadu_ps(&p[4].x);
    // Lanes in the order 0 1 4 5 | 2 3 6 7, then the middle quarters swapped.
    x = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0)));
    y = _mm256_castpd_ps(_mm256_permute4x64_pd(
        _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0)));
}

// 1 / sqrt(x): the estimate refined by one Newton step, as the four-point paths refine it.
[[gnu::target("avx2")]] inline __m256 inv_sqrt_eight(__m256 x) {
    const __m256 r = _mm256_rsqrt_ps(x);
    return _mm256_mul_ps(
        r, _mm256_sub_ps(_mm256_set1_ps(1.5f),
                         _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), x), _mm256_mul_ps(r, r))));
}

// Edge normals of points p[i .. i + 8] into slots i + 1 .. i + 8; returns the edges' squared lengths
// and their inverse square roots.
[[gnu::target("avx2")]] inline void edge_normals(const Vec2* p, int i, float* nx, float* ny, __m256& x0,
                                                 __m256& y0, __m256& x1, __m256& y1, __m256& l2, __m256& r) {
    load_eight(p + i, x0, y0);
    load_eight(p + i + 1, x1, y1);
    const __m256 dx = _mm256_sub_ps(x1, x0), dy = _mm256_sub_ps(y1, y0);
    l2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
    r = inv_sqrt_eight(l2);
    _mm256_storeu_ps(nx + i + 1, _mm256_mul_ps(dy, r));
    _mm256_storeu_ps(ny + i + 1, _mm256_sub_ps(_mm256_setzero_ps(), _mm256_mul_ps(dx, r)));
}

[[gnu::target("avx2")]] inline float lane_sum(__m256 v) {
    alignas(32) float s[8];
    _mm256_store_ps(s, v);
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

}  // namespace

[[gnu::target("avx2")]] bool take_polygon_eight(const Transform2D& xf, const Vec2* points, int n, Vec2* out,
                                                PolygonFacts& facts) {
    // Per point j (lane): its edge in, from point j - 1 (the first point's from the last), and the turn
    // at point j - 1 between that point's edges in and out. Points through the transform as
    // (x_axis x + y_axis y) + origin, as the one-point paths take them.
    const __m256 ax = _mm256_set1_ps(xf.x_axis.x), ay = _mm256_set1_ps(xf.x_axis.y),
                 bx = _mm256_set1_ps(xf.y_axis.x), by = _mm256_set1_ps(xf.y_axis.y),
                 ox = _mm256_set1_ps(xf.origin.x), oy = _mm256_set1_ps(xf.origin.y);
    const Vec2 last = points[n - 1];
    const Vec2 end{xf.x_axis.x * last.x + xf.y_axis.x * last.y + xf.origin.x,
                   xf.x_axis.y * last.x + xf.y_axis.y * last.y + xf.origin.y};
    __m256 prev_x = _mm256_set1_ps(end.x), prev_y = _mm256_set1_ps(end.y);
    const __m256 zero = _mm256_setzero_ps(), same = _mm256_set1_ps(SAME_POINT), tol = _mm256_set1_ps(25e-6f);
    const __m256 thin2 = _mm256_set1_ps(Tessellator::THIN_TOLERANCE * Tessellator::THIN_TOLERANCE);
    facts.thin_first = n - 1;
    // The first eight's lane 0 turns between a zero edge and the closing one: no turn, as it must be
    // (that turn is the seam's, counted by the caller).
    __m256 prev_ex = zero, prev_ey = zero, prev_l = zero;
    __m256 area = zero;
    // The box as x, y pairs: the stored points' lanes.
    const __m256 at_end = _mm256_setr_ps(end.x, end.y, end.x, end.y, end.x, end.y, end.x, end.y);
    __m256 box_min = at_end, box_max = at_end;
    // Lane bits: repeats, and turns beyond rounding either way.
    unsigned repeats = 0, lefts = 0, rights = 0;
    alignas(32) Vec2 tail[8];
    for (int b = 0; b < n; b += 8) {
        const Vec2* src = points + b;
        unsigned live = 0xFF;
        if (b + 8 > n) {
            // The last few, made up to eight with the last point: it belongs to the box, and its
            // zero edges add no area and no turn. Only their repeats are to be left out.
            std::memcpy(tail, points + b, static_cast<size_t>(n - b) * sizeof(Vec2));
            std::fill(tail + (n - b), tail + 8, last);
            src = tail;
            live = (1u << (n - b)) - 1;
        }
        __m256 qx, qy;
        load_eight(src, qx, qy);
        const __m256 x = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax, qx), _mm256_mul_ps(bx, qy)), ox),
                     y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ay, qx), _mm256_mul_ps(by, qy)), oy);
        const __m256 xy_lo = _mm256_unpacklo_ps(x, y), xy_hi = _mm256_unpackhi_ps(x, y);
        const __m256 first4 = _mm256_permute2f128_ps(xy_lo, xy_hi, 0x20),
                     last4 = _mm256_permute2f128_ps(xy_lo, xy_hi, 0x31);
        _mm256_storeu_ps(&out[b].x, first4);
        _mm256_storeu_ps(&out[b + 4].x, last4);
        box_min = _mm256_min_ps(box_min, _mm256_min_ps(first4, last4));
        box_max = _mm256_max_ps(box_max, _mm256_max_ps(first4, last4));

        const __m256 px = after(prev_x, x), py = after(prev_y, y);
        const __m256 ex = _mm256_sub_ps(x, px), ey = _mm256_sub_ps(y, py);
        const __m256 l = _mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey));
        // Not greater: a repeat, or not a number.
        repeats |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(l, same, _CMP_NGT_UQ))) & live;
        const __m256 pex = after(prev_ex, ex), pey = after(prev_ey, ey), pl = after(prev_l, l);
        const __m256 turn = _mm256_sub_ps(_mm256_mul_ps(pex, ey), _mm256_mul_ps(pey, ex));
        // Turns below about 0.3 degrees are rounding on dense outlines, not corners; a real turn is
        // not zero, so its sign bit tells its way.
        const unsigned real = static_cast<unsigned>(_mm256_movemask_ps(
            _mm256_cmp_ps(_mm256_mul_ps(turn, turn), _mm256_mul_ps(tol, _mm256_mul_ps(pl, l)), _CMP_GT_OQ)));
        const unsigned negative = static_cast<unsigned>(_mm256_movemask_ps(turn));
        lefts |= real & ~negative;
        rights |= real & negative;
        // Point j - 1 near the chord of its neighbours (for the thinning): turn^2 <= tol^2 |pe + e|^2,
        // from point 1 up to point n - 2.
        if (facts.thin_first == n - 1) {
            const __m256 cx = _mm256_add_ps(pex, ex), cy = _mm256_add_ps(pey, ey);
            const unsigned near =
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(
                    _mm256_mul_ps(turn, turn),
                    _mm256_mul_ps(thin2, _mm256_add_ps(_mm256_mul_ps(cx, cx), _mm256_mul_ps(cy, cy))),
                    _CMP_LE_OQ))) &
                live & (b == 0 ? ~3u : ~0u);
            if (near != 0) facts.thin_first = b + __builtin_ctz(near) - 1;
        }
        area = _mm256_add_ps(area, _mm256_sub_ps(_mm256_mul_ps(px, y), _mm256_mul_ps(py, x)));
        prev_x = x;
        prev_y = y;
        prev_ex = ex;
        prev_ey = ey;
        prev_l = l;
    }
    if (repeats != 0) return false;
    alignas(32) float box[2][8];
    _mm256_store_ps(box[0], box_min);
    _mm256_store_ps(box[1], box_max);
    facts.box_min = {box[0][0], box[0][1]};
    facts.box_max = {box[1][0], box[1][1]};
    for (int k = 2; k < 8; k += 2) {
        facts.box_min = {std::min(facts.box_min.x, box[0][k]), std::min(facts.box_min.y, box[0][k + 1])};
        facts.box_max = {std::max(facts.box_max.x, box[1][k]), std::max(facts.box_max.y, box[1][k + 1])};
    }
    facts.area2 = lane_sum(area);
    facts.left = lefts != 0;
    facts.right = rights != 0;
    return true;
}

[[gnu::target("avx2")]] OutlineSums outline_normals_eight(const Vec2* p, int n, float* nx, float* ny) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), least = _mm256_set1_ps(1e-3f),
                 sign = _mm256_set1_ps(-0.0f);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 area = zero, perimeter = zero, corners = zero;
    // The first eight's lane 0 pairs the first edge with a zero normal, which adds no corner; the
    // first point's corner, with the closing edge, comes last.
    __m256 prev_x = zero, prev_y = zero;
    for (int i = 0; i < n; i += 8) {
        __m256 x0, y0, x1, y1, l2, r;
        edge_normals(p, i, nx, ny, x0, y0, x1, y1, l2, r);
        const __m256 bx = _mm256_loadu_ps(nx + i + 1), by = _mm256_loadu_ps(ny + i + 1);
        const __m256 live = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane));
        area = _mm256_add_ps(
            area, _mm256_and_ps(live, _mm256_sub_ps(_mm256_mul_ps(x0, y1), _mm256_mul_ps(y0, x1))));
        perimeter = _mm256_add_ps(perimeter, _mm256_and_ps(live, _mm256_mul_ps(l2, r)));
        // Moved out by d, a convex polygon gains P d + d^2 (the sum of tan(turn / 2) over its corners).
        const __m256 ax = after(prev_x, bx), ay = after(prev_y, by);
        const __m256 cross =
            _mm256_andnot_ps(sign, _mm256_sub_ps(_mm256_mul_ps(ax, by), _mm256_mul_ps(ay, bx)));
        const __m256 dot = _mm256_add_ps(one, _mm256_add_ps(_mm256_mul_ps(ax, bx), _mm256_mul_ps(ay, by)));
        corners =
            _mm256_add_ps(corners, _mm256_and_ps(live, _mm256_div_ps(cross, _mm256_max_ps(dot, least))));
        prev_x = bx;
        prev_y = by;
    }
    nx[0] = nx[n];
    ny[0] = ny[n];
    const float ax = nx[0], ay = ny[0], bx = nx[1], by = ny[1];
    const float first = std::fabs(ax * by - ay * bx) / std::max(1.0f + (ax * bx + ay * by), 1e-3f);
    return {lane_sum(area), lane_sum(perimeter), lane_sum(corners) + first};
}

[[gnu::target("avx2")]] void fringe_vertices_eight(const Vec2* p, int n, float* nx, float* ny,
                                                   bool normals_known, float feather, float widen,
                                                   float widen_cap, Vertex* vtx, uint32_t color,
                                                   const uint32_t* cols) {
    if (!normals_known) {
        for (int i = 0; i < n; i += 8) {
            __m256 x0, y0, x1, y1, l2, r;
            edge_normals(p, i, nx, ny, x0, y0, x1, y1, l2, r);
        }
        nx[0] = nx[n];
        ny[0] = ny[n];
    }
    const uint32_t clear = transparent(color);
    const __m256 half = _mm256_set1_ps(0.5f), two = _mm256_set1_ps(2.0f);
    const __m256 off = _mm256_set1_ps(widen), wcap = _mm256_set1_ps(widen_cap);
    const __m256 f = _mm256_set1_ps(feather), sixteenth = _mm256_set1_ps(1.0f / 16.0f),
                 four = _mm256_set1_ps(4.0f), tiny = _mm256_set1_ps(1e-6f);
    // As in the four-point path: lanes clear of both caps (and of reversals) need no square root.
    const __m256 rare = _mm256_set1_ps(
        widen != 0.0f ? std::max(1.0f / 16.0f, 1.0001f / (widen_cap * widen_cap)) : 1.0f / 16.0f);
    const __m128 paint =
        _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(color), 0, static_cast<int>(clear), 0));
    const __m128 zero_pair = _mm_setzero_ps();
    alignas(32) float in_x[8], in_y[8], out_x[8], out_y[8];
    for (int i = 0; i < n; i += 8) {
        const __m256 ax = _mm256_loadu_ps(nx + i), ay = _mm256_loadu_ps(ny + i);
        const __m256 bx = _mm256_loadu_ps(nx + i + 1), by = _mm256_loadu_ps(ny + i + 1);
        const __m256 hx = _mm256_mul_ps(half, _mm256_add_ps(ax, bx)),
                     hy = _mm256_mul_ps(half, _mm256_add_ps(ay, by));
        const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(hx, hx), _mm256_mul_ps(hy, hy));
        __m256 rc = _mm256_rcp_ps(d2);
        rc = _mm256_mul_ps(rc, _mm256_sub_ps(two, _mm256_mul_ps(d2, rc)));
        __m256 sx, sy, wx, wy;
        if (_mm256_movemask_ps(_mm256_cmp_ps(d2, rare, _CMP_LT_OQ)) == 0) {
            sx = wx = _mm256_mul_ps(hx, rc);
            sy = wy = _mm256_mul_ps(hy, rc);
        } else {
            const __m256 rs = inv_sqrt_eight(d2);
            const __m256 long_mitre = _mm256_cmp_ps(d2, sixteenth, _CMP_LT_OQ);
            const __m256 scale = _mm256_or_ps(_mm256_andnot_ps(long_mitre, rc),
                                              _mm256_and_ps(long_mitre, _mm256_mul_ps(four, rs)));
            const __m256 reversal = _mm256_cmp_ps(d2, tiny, _CMP_LT_OQ);
            sx = _mm256_or_ps(_mm256_andnot_ps(reversal, _mm256_mul_ps(hx, scale)),
                              _mm256_and_ps(reversal, bx));
            sy = _mm256_or_ps(_mm256_andnot_ps(reversal, _mm256_mul_ps(hy, scale)),
                              _mm256_and_ps(reversal, by));
            const __m256 short_w =
                _mm256_cmp_ps(_mm256_mul_ps(_mm256_mul_ps(d2, wcap), wcap), _mm256_set1_ps(1.0f), _CMP_LT_OQ);
            const __m256 sw =
                _mm256_or_ps(_mm256_andnot_ps(short_w, rc), _mm256_and_ps(short_w, _mm256_mul_ps(wcap, rs)));
            wx = _mm256_or_ps(_mm256_andnot_ps(reversal, _mm256_mul_ps(hx, sw)), _mm256_and_ps(reversal, bx));
            wy = _mm256_or_ps(_mm256_andnot_ps(reversal, _mm256_mul_ps(hy, sw)), _mm256_and_ps(reversal, by));
        }
        const __m256 mx = _mm256_mul_ps(f, sx), my = _mm256_mul_ps(f, sy);
        __m256 px, py;
        load_eight(p + i, px, py);
        if (widen != 0.0f) {
            px = _mm256_add_ps(px, _mm256_mul_ps(wx, off));
            py = _mm256_add_ps(py, _mm256_mul_ps(wy, off));
        }
        const __m256 ix = _mm256_sub_ps(px, mx), iy = _mm256_sub_ps(py, my), ox = _mm256_add_ps(px, mx),
                     oy = _mm256_add_ps(py, my);
        Vertex* v = vtx + 2 * i;
        if (cols == nullptr) {
            // Per four points, their vertex pairs as the four-point path writes them: per point
            // (x, y, colour, u) and (v, x, y, clear) for its inner and outer vertex, then the outer
            // one's (u, v). Past the end too: the caller leaves room.
            const __m256 in_lo = _mm256_unpacklo_ps(ix, iy), in_hi = _mm256_unpackhi_ps(ix, iy);
            const __m256 out_lo = _mm256_unpacklo_ps(ox, oy), out_hi = _mm256_unpackhi_ps(ox, oy);
            auto pair = [&](__m128 inner, __m128 outer, float* at) {
                _mm_storeu_ps(at, inner);
                _mm_storeu_ps(at + 4, _mm_shuffle_ps(outer, outer, _MM_SHUFFLE(2, 1, 0, 3)));
                _mm_storel_pi(reinterpret_cast<__m64*>(at + 8), zero_pair);
            };
            auto four_points = [&](__m128 in01, __m128 in23, __m128 out01, __m128 out23, float* dst) {
                pair(_mm_movelh_ps(in01, paint), _mm_shuffle_ps(out01, paint, _MM_SHUFFLE(3, 2, 1, 0)), dst);
                pair(_mm_shuffle_ps(in01, paint, _MM_SHUFFLE(1, 0, 3, 2)),
                     _mm_shuffle_ps(out01, paint, _MM_SHUFFLE(3, 2, 3, 2)), dst + 10);
                pair(_mm_movelh_ps(in23, paint), _mm_shuffle_ps(out23, paint, _MM_SHUFFLE(3, 2, 1, 0)),
                     dst + 20);
                pair(_mm_shuffle_ps(in23, paint, _MM_SHUFFLE(1, 0, 3, 2)),
                     _mm_shuffle_ps(out23, paint, _MM_SHUFFLE(3, 2, 3, 2)), dst + 30);
            };
            float* dst = &v[0].position.x;
            four_points(_mm256_castps256_ps128(in_lo), _mm256_castps256_ps128(in_hi),
                        _mm256_castps256_ps128(out_lo), _mm256_castps256_ps128(out_hi), dst);
            four_points(_mm256_extractf128_ps(in_lo, 1), _mm256_extractf128_ps(in_hi, 1),
                        _mm256_extractf128_ps(out_lo, 1), _mm256_extractf128_ps(out_hi, 1), dst + 40);
            continue;
        }
        _mm256_store_ps(in_x, ix);
        _mm256_store_ps(in_y, iy);
        _mm256_store_ps(out_x, ox);
        _mm256_store_ps(out_y, oy);
        const int lanes = std::min(8, n - i);
        for (int k = 0; k < lanes; ++k) {
            const uint32_t c = cols[i + k];
            v[2 * k] = {{in_x[k], in_y[k]}, c, {}};
            v[2 * k + 1] = {{out_x[k], out_y[k]}, transparent(c), {}};
        }
    }
}

[[gnu::target("avx2")]] size_t find_in_ear_eight(const float* rx, const float* ry, const float* rw,
                                                 size_t from, size_t lanes, const Ear& ear,
                                                 unsigned& inside) {
    const __m256 ax = _mm256_set1_ps(ear.pa.x), ay = _mm256_set1_ps(ear.pa.y), vx = _mm256_set1_ps(ear.pv.x),
                 vy = _mm256_set1_ps(ear.pv.y), cx = _mm256_set1_ps(ear.pc.x), cy = _mm256_set1_ps(ear.pc.y);
    const __m256 e0x = _mm256_set1_ps(ear.e0.x), e0y = _mm256_set1_ps(ear.e0.y),
                 e1x = _mm256_set1_ps(ear.e1.x), e1y = _mm256_set1_ps(ear.e1.y),
                 e2x = _mm256_set1_ps(ear.e2.x), e2y = _mm256_set1_ps(ear.e2.y);
    const __m256 sign = _mm256_set1_ps(ear.s), zero = _mm256_setzero_ps();
    const __m256i wa = _mm256_set1_epi32(ear.a), wv = _mm256_set1_epi32(ear.v), wc = _mm256_set1_epi32(ear.c);
    for (size_t k = from; k < lanes; k += 8) {
        const __m256 qx = _mm256_loadu_ps(rx + k), qy = _mm256_loadu_ps(ry + k);
        // s * e.cross(q - corner) >= 0 for each edge, as the one-point test works it out.
        const __m256 c0 = _mm256_sub_ps(_mm256_mul_ps(e0x, _mm256_sub_ps(qy, ay)),
                                        _mm256_mul_ps(e0y, _mm256_sub_ps(qx, ax)));
        const __m256 c1 = _mm256_sub_ps(_mm256_mul_ps(e1x, _mm256_sub_ps(qy, vy)),
                                        _mm256_mul_ps(e1y, _mm256_sub_ps(qx, vx)));
        const __m256 c2 = _mm256_sub_ps(_mm256_mul_ps(e2x, _mm256_sub_ps(qy, cy)),
                                        _mm256_mul_ps(e2y, _mm256_sub_ps(qx, cx)));
        const __m256 in =
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(_mm256_mul_ps(sign, c0), zero, _CMP_GE_OQ),
                                        _mm256_cmp_ps(_mm256_mul_ps(sign, c1), zero, _CMP_GE_OQ)),
                          _mm256_cmp_ps(_mm256_mul_ps(sign, c2), zero, _CMP_GE_OQ));
        const __m256i w = _mm256_castps_si256(_mm256_loadu_ps(rw + k));
        const __m256 own = _mm256_castsi256_ps(
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(w, wa), _mm256_cmpeq_epi32(w, wv)),
                            _mm256_cmpeq_epi32(w, wc)));
        if (const unsigned m = static_cast<unsigned>(_mm256_movemask_ps(_mm256_andnot_ps(own, in))); m != 0) {
            inside = m;
            return k;
        }
    }
    inside = 0;
    return lanes;
}

}  // namespace khv::platform::tess
#endif
