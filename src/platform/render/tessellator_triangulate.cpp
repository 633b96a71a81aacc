// The tessellator's triangulation of concave polygons: ear clipping over a ring of the polygon's
// points, the reflex corners tested against each ear several at a time.
#include <bit>
#include <cmath>
#include <limits>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

void Tessellator::triangulate(int n, float s, bool convex) {
    _tri.clear();
    if (convex) {
        for (int i = 1; i + 1 < n; ++i) {
            _tri.push_back(0);
            _tri.push_back(i);
            _tri.push_back(i + 1);
        }
        return;
    }
    // Ear clipping over a doubly linked ring of the polygon's vertices.
    _prev.resize(n);
    _next.resize(n);
    for (int i = 0; i < n; ++i) {
        _prev[i] = i == 0 ? n - 1 : i - 1;
        _next[i] = i + 1 == n ? 0 : i + 1;
    }
    const Vec2* p = _pts.data();
    // Points on a straight run add no area; they are dropped (without a triangle) wherever they turn up.
    auto straight = [&](int a, int b, int c) {
        const Vec2 e1 = p[b] - p[a], e2 = p[c] - p[b];
        return std::fabs(e1.cross(e2)) <= 1e-5f * std::sqrt(e1.length_squared() * e2.length_squared());
    };
    int remaining = n;
    int v = 0;
    for (int i = 0, seen = 0; seen < n && remaining > 3; ++seen) {
        const int a = _prev[i], c = _next[i];
        if (straight(a, i, c)) {
            _next[a] = c;
            _prev[c] = a;
            --remaining;
        }
        i = c;
        v = c;
    }
    // Only reflex corners can lie inside an ear, so only they are tested: near-convex outlines with
    // thousands of points stay fast. Entries that later turn convex are skipped; clipped ones too,
    // and once they are half the list they leave it. Per point: CLIPPED, and LISTED as reflex.
    constexpr uint8_t CLIPPED = 1, LISTED = 2;
    _reflex.clear();
    _gone.assign(n, 0);
    for (int i = 0, seen = 0; seen < remaining; ++seen, i = _next[i]) {
        if (s * (p[i] - p[_prev[i]]).cross(p[_next[i]] - p[i]) < 0.0f) {
            _reflex.push_back(i);
            _gone[i] = LISTED;
        }
    }
    size_t listed_clipped = 0;
#ifdef KHV_TESSELLATOR_SSE
    // The reflex corners' points also side by side, four or eight at a time, padded with points that
    // are not a number (never inside anything); clipped ones stay until the list is cut down, the
    // one-by-one check below turns them away.
    size_t lanes = 0;
    float *rx = nullptr, *ry = nullptr;
    float* rw = nullptr;  // which corner each lane holds (its index's bits)
    auto lay_out = [&] {
        const size_t count = _reflex.size();
        lanes = (count + 7) & ~size_t{7};
        _reflex_lanes.resize(3 * lanes);
        rx = _reflex_lanes.data();
        ry = rx + lanes;
        rw = ry + lanes;
        for (size_t k = 0; k < lanes; ++k) {
            const Vec2 q = k < count ? p[_reflex[k]] : Vec2{std::numeric_limits<float>::quiet_NaN(), 0.0f};
            rx[k] = q.x;
            ry[k] = q.y;
            rw[k] = std::bit_cast<float>(k < count ? _reflex[k] : -1);
        }
    };
    lay_out();
#endif
    auto unlink = [&](int a, int b, int c) {
        _next[a] = c;
        _prev[c] = a;
        listed_clipped += (_gone[b] & LISTED) != 0;
        _gone[b] |= CLIPPED;
        --remaining;
    };
    while (remaining > 3) {
        if (_reflex.size() >= 16 && 2 * listed_clipped >= _reflex.size()) {
            // Which corners are tested, not their order, decides an ear.
            std::erase_if(_reflex, [&](int w) { return (_gone[w] & CLIPPED) != 0; });
            listed_clipped = 0;
#ifdef KHV_TESSELLATOR_SSE
            lay_out();
#endif
        }
        bool clipped = false;
        for (int tries = 0; tries < remaining; ++tries, v = _next[v]) {
            const int a = _prev[v], c = _next[v];
            const float turn = s * (p[v] - p[a]).cross(p[c] - p[v]);
            if (straight(a, v, c)) {
                // A point on a straight run adds no area: drop it without a triangle.
                unlink(a, v, c);
                v = c;
                clipped = true;
                break;
            }
            if (turn < 0.0f) continue;  // reflex
            // The ear's corners and edges in locals: the stores to the lists below could otherwise
            // alias the points. Most reflex corners lie outside the ear, so the test whether one sits
            // on a corner (which lets it be) comes after the test whether it is inside at all.
            const Vec2 pa = p[a], pv = p[v], pc = p[c];
            const Vec2 e0 = pv - pa, e1 = pc - pv, e2 = pa - pc;
            const uint8_t* gone = _gone.data();
            // A reflex corner inside the ear (inclusive of its edges, as point_in_triangle) blocks it,
            // unless it was clipped, is a corner of the ear or sits on one.
            auto blocks = [&](int w) {
                if ((gone[w] & CLIPPED) || w == a || w == v || w == c) return false;
                const Vec2 q = p[w];
                return (q - pa).length_squared() > SAME_POINT && (q - pv).length_squared() > SAME_POINT &&
                       (q - pc).length_squared() > SAME_POINT;
            };
            bool empty = true;
#ifdef KHV_TESSELLATOR_SSE
            {
                const __m128 ax = _mm_set1_ps(pa.x), ay = _mm_set1_ps(pa.y), vx = _mm_set1_ps(pv.x),
                             vy = _mm_set1_ps(pv.y), cx = _mm_set1_ps(pc.x), cy = _mm_set1_ps(pc.y);
                const __m128 e0x = _mm_set1_ps(e0.x), e0y = _mm_set1_ps(e0.y), e1x = _mm_set1_ps(e1.x),
                             e1y = _mm_set1_ps(e1.y), e2x = _mm_set1_ps(e2.x), e2y = _mm_set1_ps(e2.y);
                const __m128 sign = _mm_set1_ps(s), zero = _mm_setzero_ps();
                // s * e.cross(q - corner) >= 0 for each edge, as the one-point test works it out.
                auto side = [&](__m128 ex, __m128 ey, __m128 ox, __m128 oy, __m128 qx, __m128 qy) {
                    const __m128 cr =
                        _mm_sub_ps(_mm_mul_ps(ex, _mm_sub_ps(qy, oy)), _mm_mul_ps(ey, _mm_sub_ps(qx, ox)));
                    return _mm_cmpge_ps(_mm_mul_ps(sign, cr), zero);
                };
                // The ear's own corners lie on it and never block it.
                const __m128i wa = _mm_set1_epi32(a), wv = _mm_set1_epi32(v), wc = _mm_set1_epi32(c);
                size_t k = 0;
#if KHV_TESSELLATOR_AVX2
                // Long lists eight at a time.
                if (avx2_paths && lanes >= 16) {
                    const Ear ear{a, v, c, pa, pv, pc, e0, e1, e2, s};
                    while (empty) {
                        unsigned inside = 0;
                        k = find_in_ear_eight(rx, ry, rw, k, lanes, ear, inside);
                        if (k >= lanes) break;
                        for (; inside != 0; inside &= inside - 1) {
                            if (blocks(_reflex[k + static_cast<size_t>(__builtin_ctz(inside))])) {
                                empty = false;
                                break;
                            }
                        }
                        k += 8;
                    }
                }
#endif
                for (; k < lanes && empty; k += 4) {
                    const __m128 qx = _mm_loadu_ps(rx + k), qy = _mm_loadu_ps(ry + k);
                    const __m128i w = _mm_castps_si128(_mm_loadu_ps(rw + k));
                    const __m128 own = _mm_castsi128_ps(
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(w, wa), _mm_cmpeq_epi32(w, wv)),
                                     _mm_cmpeq_epi32(w, wc)));
                    const __m128 in = _mm_andnot_ps(
                        own,
                        _mm_and_ps(_mm_and_ps(side(e0x, e0y, ax, ay, qx, qy), side(e1x, e1y, vx, vy, qx, qy)),
                                   side(e2x, e2y, cx, cy, qx, qy)));
                    for (unsigned inside = static_cast<unsigned>(_mm_movemask_ps(in)); inside != 0;
                         inside &= inside - 1) {
                        if (blocks(_reflex[k + static_cast<size_t>(__builtin_ctz(inside))])) {
                            empty = false;
                            break;
                        }
                    }
                }
            }
#else
            for (const int w : _reflex) {
                const Vec2 q = p[w];
                if (s * e0.cross(q - pa) >= 0.0f && s * e1.cross(q - pv) >= 0.0f &&
                    s * e2.cross(q - pc) >= 0.0f && blocks(w)) {
                    empty = false;
                    break;
                }
            }
#endif
            if (!empty) continue;
            _tri.push_back(a);
            _tri.push_back(v);
            _tri.push_back(c);
            unlink(a, v, c);
            v = c;
            clipped = true;
            break;
        }
        if (!clipped) {
            // No clean ear: the polygon crosses itself. Clip the current vertex anyway, so the loop
            // ends and the shape is still mostly covered.
            const int a = _prev[v], c = _next[v];
            _tri.push_back(a);
            _tri.push_back(v);
            _tri.push_back(c);
            unlink(a, v, c);
            v = c;
        }
    }
    const int a = _prev[v], c = _next[v];
    if (!straight(a, v, c)) {
        _tri.push_back(a);
        _tri.push_back(v);
        _tri.push_back(c);
    }
}

}  // namespace khv::platform
