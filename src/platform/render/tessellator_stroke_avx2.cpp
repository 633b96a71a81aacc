// The tessellator's stroke loops eight joints or segments at a time, for processors with AVX2 (chosen
// at run time): the same vertices and indices, to the bit, as the four-at-a-time paths.
#include "platform/render/tessellator_kit.h"

#if KHV_TESSELLATOR_AVX2
#include <immintrin.h>

#include "platform/render/mesh.h"
#include "platform/render/tessellator.h"

namespace khv::platform::tess {

namespace {

// The indices of eight consecutive segments from the first vertex set, as the four-segment table in
// tessellator_stroke.cpp has them for four.
struct alignas(32) EightSegments {
    uint16_t v[9][16];
};
constexpr EightSegments eight_segments() {
    constexpr int order[18] = {1, 0, 4, 1, 4, 5, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4};
    EightSegments q{};
    for (int at = 0; at < 144; ++at)
        q.v[at / 16][at % 16] = static_cast<uint16_t>(4 * (at / 18) + order[at % 18]);
    return q;
}
constexpr EightSegments EIGHT_SEGMENTS = eight_segments();

// (a0, a1, b0, b1) and (a2, a3, b2, b3) in each half.
[[gnu::target("avx2")]] inline __m256 low_pairs(__m256 a, __m256 b) {
    return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}
[[gnu::target("avx2")]] inline __m256 high_pairs(__m256 a, __m256 b) {
    return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}

// A point's four vertices (core +, fringe +, core -, fringe -) from `plus` (core + x, y, fringe +
// x, y) and `minus`, as five runs of four floats: one point in each half of the registers.
struct Sets {
    __m256 r[5];
};
[[gnu::target("avx2")]] inline Sets sets_of(__m256 plus, __m256 minus, __m256 paint, __m256 paint_high) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 t = _mm256_shuffle_ps(plus, paint, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u = _mm256_unpackhi_ps(minus, zero);
    return {{low_pairs(plus, paint), _mm256_shuffle_ps(t, t, _MM_SHUFFLE(2, 1, 0, 3)), low_pairs(zero, minus),
             _mm256_shuffle_ps(paint, u, _MM_SHUFFLE(0, 1, 1, 0)),
             _mm256_unpacklo_ps(high_pairs(u, u), paint_high)}};
}

// Two neighbouring points' vertices, the first point's from `a`, the next one's from `b`: the lower
// halves (HALVES 0x20) or the upper ones (0x31).
template <int HALVES>
[[gnu::target("avx2")]] inline void put_two(float* at, const Sets& a, const Sets& b) {
    _mm256_storeu_ps(at, _mm256_permute2f128_ps(a.r[0], a.r[1], HALVES));
    _mm256_storeu_ps(at + 8, _mm256_permute2f128_ps(a.r[2], a.r[3], HALVES));
    _mm256_storeu_ps(at + 16, _mm256_permute2f128_ps(a.r[4], b.r[0], HALVES));
    _mm256_storeu_ps(at + 24, _mm256_permute2f128_ps(b.r[1], b.r[2], HALVES));
    _mm256_storeu_ps(at + 32, _mm256_permute2f128_ps(b.r[3], b.r[4], HALVES));
}

// Each lane's left neighbour: (prev7, cur0 .. cur6).
[[gnu::target("avx2")]] inline __m256 before(__m256 prev, __m256 cur) {
    const __m256 joined = _mm256_permute2f128_ps(prev, cur, 0x21);  // prev's upper half, cur's lower
    return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(cur), _mm256_castps_si256(joined), 12));
}

enum class Block { DONE, STRAIGHT, BEVEL };

// Joints i .. i + 7 (lanes in the order 0 1 4 5 | 2 3 6 7, as pairs of points load), each as the
// four-at-a-time loop of stroke_mitred works one out.
[[gnu::target("avx2")]] inline Block mitre_eight(const Vec2* pts, const Vec2* nrm, const float* len, int i,
                                                 float h, __m256 paint, __m256 paint_high, Vertex* sets) {
    const __m256 hv = _mm256_set1_ps(h), aav = _mm256_set1_ps(FEATHER), one = _mm256_set1_ps(1.0f),
                 two = _mm256_set1_ps(2.0f), sign = _mm256_set1_ps(-0.0f);
    const __m256 a0 = _mm256_loadu_ps(&nrm[i - 1].x), a1 = _mm256_loadu_ps(&nrm[i + 3].x);
    const __m256 b0 = _mm256_loadu_ps(&nrm[i].x), b1 = _mm256_loadu_ps(&nrm[i + 4].x);
    const __m256 n0x = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)),
                 n0y = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
    const __m256 n1x = _mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)),
                 n1y = _mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
    const __m256 dt = _mm256_add_ps(_mm256_mul_ps(n0x, n1x), _mm256_mul_ps(n0y, n1y));
    if (_mm256_movemask_ps(_mm256_cmp_ps(dt, _mm256_set1_ps(0.9999f), _CMP_GT_OQ)) != 0)
        return Block::STRAIGHT;
    const __m256 dt1 = _mm256_add_ps(one, dt);
    const float min_mitre = 2.0f / (Tessellator::MITER_LIMIT * Tessellator::MITER_LIMIT);
    if (_mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(dt1, _mm256_set1_ps(min_mitre), _CMP_GE_OQ),
                                         _mm256_cmp_ps(dt, _mm256_set1_ps(-0.9999f), _CMP_GT_OQ))) != 0xFF)
        return Block::BEVEL;
    __m256 inv = _mm256_rcp_ps(dt1);
    inv = _mm256_mul_ps(inv, _mm256_sub_ps(two, _mm256_mul_ps(dt1, inv)));
    const __m256 mx = _mm256_mul_ps(_mm256_add_ps(n0x, n1x), inv),
                 my = _mm256_mul_ps(_mm256_add_ps(n0y, n1y), inv);
    const __m256 cross = _mm256_sub_ps(_mm256_mul_ps(n0x, n1y), _mm256_mul_ps(n0y, n1x));
    const __m256 along = _mm256_mul_ps(_mm256_mul_ps(hv, _mm256_andnot_ps(sign, cross)), inv);
    // The lengths in the lanes' order: the middle quarters swapped.
    const __m256 l0 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_loadu_ps(len + i - 1)),
                                                             _MM_SHUFFLE(3, 1, 2, 0))),
                 l1 = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_loadu_ps(len + i)),
                                                             _MM_SHUFFLE(3, 1, 2, 0)));
    if (_mm256_movemask_ps(_mm256_and_ps(_mm256_cmp_ps(along, l0, _CMP_LE_OQ),
                                         _mm256_cmp_ps(along, l1, _CMP_LE_OQ))) != 0xFF)
        return Block::BEVEL;
    const __m256 ax = _mm256_mul_ps(mx, hv), ay = _mm256_mul_ps(my, hv);
    const __m256 ex = _mm256_mul_ps(mx, aav), ey = _mm256_mul_ps(my, aav);
    const __m256 cx = _mm256_sub_ps(ax, ex), cy = _mm256_sub_ps(ay, ey);  // core
    const __m256 fx = _mm256_add_ps(ax, ex), fy = _mm256_add_ps(ay, ey);  // fringe
    const __m256 q0 = _mm256_loadu_ps(&pts[i].x), q1 = _mm256_loadu_ps(&pts[i + 4].x);
    const __m256 px = _mm256_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0)),
                 py = _mm256_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1));
    // Per point (x, y) of core +, fringe +, core -, fringe -, two points to each half: the lower
    // registers hold lanes 0 1 | 4 5 (points i, i + 1 | i + 2, i + 3), the upper i + 4, i + 5 | i + 6, i + 7.
    const __m256 c_lo = _mm256_unpacklo_ps(_mm256_add_ps(px, cx), _mm256_add_ps(py, cy)),
                 c_hi = _mm256_unpackhi_ps(_mm256_add_ps(px, cx), _mm256_add_ps(py, cy));
    const __m256 f_lo = _mm256_unpacklo_ps(_mm256_add_ps(px, fx), _mm256_add_ps(py, fy)),
                 f_hi = _mm256_unpackhi_ps(_mm256_add_ps(px, fx), _mm256_add_ps(py, fy));
    const __m256 d_lo = _mm256_unpacklo_ps(_mm256_sub_ps(px, cx), _mm256_sub_ps(py, cy)),
                 d_hi = _mm256_unpackhi_ps(_mm256_sub_ps(px, cx), _mm256_sub_ps(py, cy));
    const __m256 g_lo = _mm256_unpacklo_ps(_mm256_sub_ps(px, fx), _mm256_sub_ps(py, fy)),
                 g_hi = _mm256_unpackhi_ps(_mm256_sub_ps(px, fx), _mm256_sub_ps(py, fy));
    const Sets s0 = sets_of(low_pairs(c_lo, f_lo), low_pairs(d_lo, g_lo), paint, paint_high);  // i | i + 2
    const Sets s1 =
        sets_of(high_pairs(c_lo, f_lo), high_pairs(d_lo, g_lo), paint, paint_high);  // i + 1 | i + 3
    const Sets s2 =
        sets_of(low_pairs(c_hi, f_hi), low_pairs(d_hi, g_hi), paint, paint_high);  // i + 4 | i + 6
    const Sets s3 =
        sets_of(high_pairs(c_hi, f_hi), high_pairs(d_hi, g_hi), paint, paint_high);  // i + 5 | i + 7
    float* at = &sets[4 * i].position.x;                                             // 20 floats a point
    put_two<0x20>(at, s0, s1);
    put_two<0x31>(at + 40, s0, s1);
    put_two<0x20>(at + 80, s2, s3);
    put_two<0x31>(at + 120, s2, s3);
    return Block::DONE;
}

}  // namespace

[[gnu::target("avx2")]] int mitre_joints_eight(const Vec2* pts, const Vec2* nrm, const float* len, int i,
                                               int last, float h, uint32_t color, Vertex* sets) {
    if (last - i < 7) return i;
    const __m256 paint = _mm256_castsi256_ps(
        _mm256_setr_epi32(static_cast<int>(color), 0, static_cast<int>(transparent(color)), 0,
                          static_cast<int>(color), 0, static_cast<int>(transparent(color)), 0));
    const __m256 paint_high = high_pairs(paint, paint);
    for (;; i += 8) {
        // The last block ends at the last joint, working out again some joints before it.
        if (i > last) return i;
        const int at = i + 7 <= last ? i : last - 7;
        const Block b = mitre_eight(pts, nrm, len, at, h, paint, paint_high, sets);
        if (b == Block::BEVEL) return -1;
        if (b == Block::STRAIGHT) return i;
        if (at != i) return last + 1;
    }
}

[[gnu::target("avx2")]] void stroke_normals_eight(const Vec2* p, int segs, Vec2* nrm, float* len) {
    const __m256 half = _mm256_set1_ps(0.5f), three_halves = _mm256_set1_ps(1.5f), zero = _mm256_setzero_ps();
    for (int k = 0; k < segs; k += 8) {
        // The last block ends at the last segment, working some out again.
        if (k + 8 > segs) k = segs - 8;
        // Lanes in the order 0 1 4 5 | 2 3 6 7, as pairs of points load.
        const __m256 a = _mm256_loadu_ps(&p[k].x), b = _mm256_loadu_ps(&p[k + 4].x);
        const __m256 c = _mm256_loadu_ps(&p[k + 1].x), d = _mm256_loadu_ps(&p[k + 5].x);
        const __m256 dx = _mm256_sub_ps(_mm256_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)),
                                        _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256 dy = _mm256_sub_ps(_mm256_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1)),
                                        _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256 l2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
        __m256 inv = _mm256_rsqrt_ps(l2);
        inv = _mm256_mul_ps(
            inv,
            _mm256_sub_ps(three_halves, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(half, l2), inv), inv)));
        // Lengths back in order (the middle quarters swapped again); the normals (-u.y, u.x)
        // interleave back to pairs in order as they are.
        _mm256_storeu_ps(len + k, _mm256_castpd_ps(_mm256_permute4x64_pd(
                                      _mm256_castps_pd(_mm256_mul_ps(l2, inv)), _MM_SHUFFLE(3, 1, 2, 0))));
        const __m256 nx = _mm256_sub_ps(zero, _mm256_mul_ps(dy, inv)), ny = _mm256_mul_ps(dx, inv);
        _mm256_storeu_ps(&nrm[k].x, _mm256_unpacklo_ps(nx, ny));
        _mm256_storeu_ps(&nrm[k + 4].x, _mm256_unpackhi_ps(nx, ny));
    }
}

[[gnu::target("avx2")]] bool take_points_eight(const Transform2D& xf, const Vec2* points, int n, Vec2* out) {
    // Points through the transform as (x_axis x + y_axis y) + origin, as the other paths take them.
    const __m256 ax = _mm256_set1_ps(xf.x_axis.x), ay = _mm256_set1_ps(xf.x_axis.y),
                 bx = _mm256_set1_ps(xf.y_axis.x), by = _mm256_set1_ps(xf.y_axis.y),
                 ox = _mm256_set1_ps(xf.origin.x), oy = _mm256_set1_ps(xf.origin.y);
    const __m256 zero = _mm256_setzero_ps(), same = _mm256_set1_ps(SAME_POINT);
    // Lane 0 pairs a block's first point with the one before: the first block has none, and the last
    // one's was paired in the block before it.
    const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1)),
                 not_first = _mm256_castsi256_ps(_mm256_setr_epi32(0, -1, -1, -1, -1, -1, -1, -1));
    __m256 bad = zero, repeats = zero, prev_x = zero, prev_y = zero;
    for (int b = 0; b < n; b += 8) {
        __m256 pairs = b == 0 ? not_first : all;
        if (b + 8 > n) {
            b = n - 8;
            pairs = not_first;
        }
        const __m256 lo = _mm256_loadu_ps(&points[b].x), hi = _mm256_loadu_ps(&points[b + 4].x);
        // In order: the lanes as pairs load them (0 1 4 5 | 2 3 6 7), the middle quarters swapped.
        const __m256 qx = _mm256_castpd_ps(_mm256_permute4x64_pd(
                         _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                         _MM_SHUFFLE(3, 1, 2, 0))),
                     qy = _mm256_castpd_ps(_mm256_permute4x64_pd(
                         _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))),
                         _MM_SHUFFLE(3, 1, 2, 0)));
        const __m256 x = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ax, qx), _mm256_mul_ps(bx, qy)), ox),
                     y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(ay, qx), _mm256_mul_ps(by, qy)), oy);
        // Stays 0 unless something is not finite.
        bad = _mm256_add_ps(bad, _mm256_add_ps(_mm256_mul_ps(x, zero), _mm256_mul_ps(y, zero)));
        const __m256 xy_lo = _mm256_unpacklo_ps(x, y), xy_hi = _mm256_unpackhi_ps(x, y);
        _mm256_storeu_ps(&out[b].x, _mm256_permute2f128_ps(xy_lo, xy_hi, 0x20));
        _mm256_storeu_ps(&out[b + 4].x, _mm256_permute2f128_ps(xy_lo, xy_hi, 0x31));
        const __m256 ex = _mm256_sub_ps(x, before(prev_x, x)), ey = _mm256_sub_ps(y, before(prev_y, y));
        const __m256 l2 = _mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey));
        repeats = _mm256_or_ps(repeats, _mm256_and_ps(pairs, _mm256_cmp_ps(l2, same, _CMP_NGT_UQ)));
        prev_x = x;
        prev_y = y;
    }
    return _mm256_movemask_ps(_mm256_or_ps(repeats, _mm256_cmp_ps(bad, zero, _CMP_NEQ_UQ))) == 0;
}

[[gnu::target("avx2")]] void stroke_indices_eight(uint16_t* idx, uint32_t first, int n) {
    __m256i quads[9];
    for (int r = 0; r < 9; ++r)
        quads[r] = _mm256_load_si256(reinterpret_cast<const __m256i*>(EIGHT_SEGMENTS.v[r]));
    for (int i = 1; i < n; i += 8) {
        // The last block ends at the last segment, writing some before it again.
        if (i + 8 > n) i = n - 8;
        const __m256i base = _mm256_set1_epi16(static_cast<short>(first + 4 * static_cast<uint32_t>(i - 1)));
        uint16_t* const to = idx + 18 * (i - 1);
        for (int r = 0; r < 9; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 16 * r), _mm256_add_epi16(quads[r], base));
    }
}

}  // namespace khv::platform::tess
#endif
