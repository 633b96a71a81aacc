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
        const float* src = &points[b].x;
        unsigned live = 0xFF;
        if (b + 8 > n) {
            // The last few, made up to eight with the last point: it belongs to the box, and its
            // zero edges add no area and no turn. Only their repeats are to be left out.
            std::memcpy(tail, points + b, static_cast<size_t>(n - b) * sizeof(Vec2));
            std::fill(tail + (n - b), tail + 8, last);
            src = &tail[0].x;
            live = (1u << (n - b)) - 1;
        }
        const __m256 lo = _mm256_loadu_ps(src), hi = _mm256_loadu_ps(src + 8);
        // Lanes in the order 0 1 4 5 | 2 3 6 7, then the middle quarters swapped.
        const __m256 qx = _mm256_castpd_ps(_mm256_permute4x64_pd(
                         _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))),
                         _MM_SHUFFLE(3, 1, 2, 0))),
                     qy = _mm256_castpd_ps(_mm256_permute4x64_pd(
                         _mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))),
                         _MM_SHUFFLE(3, 1, 2, 0)));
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

}  // namespace khv::platform::tess
#endif
