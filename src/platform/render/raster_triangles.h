#pragma once

// Preparing a triangle for the bands: its edges walked down the rows without dividing, small triangles'
// covered centres found four at a time, and what each kind of triangle keeps (outline, spans, alpha ramp,
// full shading) in a thread's store. Internal to the software rasterizer.

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/render/pod_vector.h"
#include "platform/render/raster_spans.h"

namespace khv::platform::raster {

// floor(k / d) for d > 0, with the remainder, without a 64-bit integer division: the quotient of
// doubles is off by at most one for the magnitudes the guard rectangle allows, and the remainder
// puts it right.
inline void floor_div_rem(int64_t k, int64_t d, double inv_d, int64_t& q, int64_t& r) {
    const double t = static_cast<double>(k) * inv_d;
    q = static_cast<int64_t>(t);
    q -= static_cast<double>(q) > t;
    r = k - q * d;
    while (r < 0) {
        --q;
        r += d;
    }
    while (r >= d) {
        ++q;
        r -= d;
    }
}

// One bound of a row's span from one edge, walked down the rows without dividing again: the bound
// is floor(K / d) with K growing by `step` a row, kept as quotient and remainder.
struct EdgeWalk {
    int64_t q, r, d, qs, rs;
    void start(int64_t k, int64_t divisor, int64_t step) {
        d = divisor;
        const double inv = 1.0 / static_cast<double>(d);
        floor_div_rem(k, d, inv, q, r);
        floor_div_rem(step, d, inv, qs, rs);
    }
    void next() {
        q += qs;
        r += rs;
        const int64_t carry = r >= d;
        q += carry;
        r -= carry * d;
    }
};

enum Kind : uint8_t { FLAT_OPAQUE, FLAT_BLEND, ALPHA_RAMP, SHADED, TEXTURED };
// How a band finds a triangle's spans: read them (worked out once for small triangles), walk its
// edges down the band's rows, or clip it first (a corner outside the guard rectangle).
enum Path : uint8_t { SPANS, WALK, CLIPPED };

// A triangle of the frame made ready for drawing, once, whatever the bands it reaches.
struct Prepared {
    uint32_t color;  // the first corner's
    Kind kind;
    Path path;
    uint16_t col0;  // SPANS: the column its spans count from
    // The picture rows it may cover: SPANS ones cover a pixel on their first and last row.
    uint16_t row0, row1;
    // SPANS: its first row's span; WALK: its outline; CLIPPED: its number in the frame.
    uint32_t data;
    // ALPHA_RAMP: its alpha ramp; SHADED and TEXTURED: its shading.
    uint32_t shade;
};

// The columns a small triangle covers on one row, counted from its col0; lo > hi for none.
struct RowSpan {
    uint8_t lo, hi;
};

// A larger triangle's corners (counter-clockwise) and its columns inside the picture.
struct Outline {
    int64_t X[3], Y[3];
    int64_t col0, col1;
};

// Untextured colours step by a fixed amount along a row from the span's clamped left end, each
// pixel clamped again; a span longer than `longest_stepped` pixels, for which the steps could
// overflow, takes the exact end-to-end ramp instead.
struct Stepping {
    int32_t x_step[4];
    int64_t longest_stepped;
};

inline Stepping stepping(const Shading& s) {
    Stepping r;
    int32_t steepest = 0;
    for (int k = 0; k < 4; ++k) {
        r.x_step[k] = static_cast<int32_t>(clamp_value(s.ddx[k] * (1 << FRACTION_BITS), -(1 << 24), 1 << 24));
        steepest = std::max(steepest, std::abs(r.x_step[k]));
    }
    r.longest_stepped = (int64_t{1} << 30) / (steepest + 1);
    return r;
}

// The shading of a fringe, whose colour stays put while its alpha changes, kept small: the rest
// follows from the triangle's first corner (its position and alpha) and its corners' alphas.
struct AlphaRamp {
    double ddx, ddy;
    int32_t x0, y0;  // the first corner, in subpixels
    int32_t x_step;
    uint8_t lo, hi;  // the corners' least and greatest alpha
};

inline double origin(int32_t v) { return static_cast<double>(v) / ONE; }

// A fringe's alpha ramp: the alpha channel's shading, worked out as shade() does it.
inline AlphaRamp alpha_ramp(const Tri& t) {
    const double x0 = static_cast<double>(t.X[0]) / ONE, y0 = static_cast<double>(t.Y[0]) / ONE;
    const double e1x = static_cast<double>(t.X[1]) / ONE - x0, e1y = static_cast<double>(t.Y[1]) / ONE - y0;
    const double e2x = static_cast<double>(t.X[2]) / ONE - x0, e2y = static_cast<double>(t.Y[2]) / ONE - y0;
    const double inv_det = 1.0 / (e1x * e2y - e1y * e2x);
    const uint32_t a0 = t.color[0] >> 24, a1 = t.color[1] >> 24, a2 = t.color[2] >> 24;
    const double f0 = a0, f1 = a1, f2 = a2;
    const double ddx = ((f1 - f0) * e2y - (f2 - f0) * e1y) * inv_det;
    const double ddy = ((f2 - f0) * e1x - (f1 - f0) * e2x) * inv_det;
    const int32_t x_step = static_cast<int32_t>(clamp_value(ddx * (1 << FRACTION_BITS), -(1 << 24), 1 << 24));
    return {ddx,
            ddy,
            static_cast<int32_t>(t.X[0]),
            static_cast<int32_t>(t.Y[0]),
            x_step,
            static_cast<uint8_t>(std::min(a0, std::min(a1, a2))),
            static_cast<uint8_t>(std::max(a0, std::max(a1, a2)))};
}

// Whether a span of n pixels may step by `x_step` from its left end: n - 1 <= 2^30 / (|x_step| + 1).
inline bool stepped(int n, int32_t x_step) {
    return int64_t{n - 1} * (std::abs(x_step) + 1) <= int64_t{1} << 30;
}

// The whole shading, with the constant colour channels of a fringe filled in.
inline Shading expand(const AlphaRamp& r, uint32_t color) {
    Shading s;
    s.ox = origin(r.x0);
    s.oy = origin(r.y0);
    for (int k = 0; k < 3; ++k) {
        s.v[k] = s.lo[k] = s.hi[k] = channel(color, k);
        s.ddx[k] = s.ddy[k] = 0;
    }
    s.v[3] = channel(color, 3);
    s.ddx[3] = r.ddx;
    s.ddy[3] = r.ddy;
    s.lo[3] = r.lo;
    s.hi[3] = r.hi;
    return s;
}

struct FullShade {
    Shading s;
    Stepping step;
    const Texture* texture;
};

// Prepared triangles in drawing order, with what their records point into.
struct TriangleStore {
    PodVector<Prepared> triangles;
    PodVector<RowSpan> spans;
    PodVector<Outline> outlines;
    PodVector<AlphaRamp> ramps;
    PodVector<FullShade> shades;
    // Room for `count` more triangles, most of them small.
    void reserve(size_t count) {
        triangles.reserve(triangles.size() + count);
        spans.reserve(spans.size() + 2 * count);
        ramps.reserve(ramps.size() + count);
    }
    void clear() {
        triangles.clear();
        spans.clear();
        outlines.clear();
        ramps.clear();
        shades.clear();
    }
};

// The rows of walk_edges once its sloping edges are sorted out: NL of them bound the span from the
// left, NR from the right.
template <int NL, int NR, class Span>
inline void walk_rows(const EdgeWalk* left, const EdgeWalk* right, int64_t col0, int64_t col1, int y_first,
                      int y_end, Span& span) {
    EdgeWalk l0 = left[0], l1 = left[NL - 1], r0 = right[0], r1 = right[NR - 1];
    for (int y = y_first; y <= y_end; ++y) {
        int64_t lo = std::max(col0, -l0.q), hi = std::min(col1, r0.q);
        l0.next();
        r0.next();
        if constexpr (NL > 1) {
            lo = std::max(lo, -l1.q);
            l1.next();
        }
        if constexpr (NR > 1) {
            hi = std::min(hi, r1.q);
            r1.next();
        }
        if (lo > hi) continue;
        span(y, static_cast<int>(lo), static_cast<int>(hi));
    }
}

// Pixel i of the row at subpixel height py is inside edge j when
// dx (py - Yj) - dy (256 i + 128 - Xj) - bias >= 0, the bias of 1 leaving out centres exactly on an
// edge that is neither a top nor a left one. Rising edges (dy < 0) bound the span from the left,
// falling ones from the right, flat ones take or drop whole rows.
//
// A sloping edge walks floor(k / (256 |dy|)) down the rows: a falling edge's (dy > 0) bound on the
// right, minus a rising edge's bound on the left. A flat edge is the top one, where the box already
// starts, or the bottom one, which leaves out a row of centres on it. A triangle with area has one or
// two edges on each side. Calls span(y, lo, hi) for rows y_first..y_last.
template <class Span>
inline void walk_edges(const Outline& t, int y_first, int y_last, Span&& span) {
    int y_end = y_last;
    EdgeWalk left[3], right[3];
    int nl = 0, nr = 0;
    const int64_t py = int64_t{y_first} * ONE + HALF;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        const int64_t dx = t.X[j] - t.X[i], dy = t.Y[j] - t.Y[i];
        if (dy == 0) {
            if (dx < 0)
                y_end = static_cast<int>(std::min<int64_t>(y_end, -((HALF - t.Y[i]) >> SUBPIXEL_BITS) - 1));
            continue;
        }
        const int64_t k = dx * (py - t.Y[i]) - dy * (HALF - t.X[i]) - (dy < 0 ? 0 : 1);
        EdgeWalk& w = dy > 0 ? right[nr++] : left[nl++];
        w.start(k, std::abs(dy) * ONE, dx * ONE);
    }
    if (nl == 1 && nr == 1)
        walk_rows<1, 1>(left, right, t.col0, t.col1, y_first, y_end, span);
    else if (nl == 1 && nr == 2)
        walk_rows<1, 2>(left, right, t.col0, t.col1, y_first, y_end, span);
    else if (nl == 2 && nr == 1)
        walk_rows<2, 1>(left, right, t.col0, t.col1, y_first, y_end, span);
}

// Adds the whole shading of a shaded or textured triangle (the fewest) to `store`; its number there.
[[gnu::noinline]] uint32_t add_shading(const Tri& t, Kind kind, const Texture* texture,
                                       TriangleStore& store) {
    store.shades.resize(store.shades.size() + 1);
    FullShade& f = store.shades.back();
    f.s = shade(t, 0, kind == TEXTURED ? CHANNELS : 4, texture);
    f.step = stepping(f.s);
    f.texture = texture;
    return static_cast<uint32_t>(store.shades.size() - 1);
}

// Makes a triangle whose corners are all inside the guard rectangle ready for drawing and adds it to
// `store`; false (adding nothing) when it covers no pixel centre of the picture. A triangle within
// 32 x 64 pixels has its spans worked out here: each pixel centre of its box is tested against the
// three edges, the edge functions (counted from the box's first centre) fitting 32 bits.
inline bool prepare(Tri& t, const Texture* texture, int width, int height, TriangleStore& store) {
    Box box;
    if (!frame(t, width, height, box)) return false;
    const uint32_t color = t.color[0];
    const uint32_t differs = (t.color[0] ^ t.color[1]) | (t.color[0] ^ t.color[2]);
    const Kind kind = texture                        ? TEXTURED
                      : differs == 0                 ? ((color >> 24) == 255 ? FLAT_OPAQUE : FLAT_BLEND)
                      : (differs & 0x00FFFFFFu) == 0 ? ALPHA_RAMP
                                                     : SHADED;
    Prepared p{color, kind, SPANS, 0, static_cast<uint16_t>(box.row0), static_cast<uint16_t>(box.row1), 0, 0};
    const auto outline = [&] {
        return Outline{{t.X[0], t.X[1], t.X[2]}, {t.Y[0], t.Y[1], t.Y[2]}, box.col0, box.col1};
    };
    if (box.extent_x <= 31 * ONE && box.extent_y <= 63 * ONE) {
        // Rows are added in order, those with no centre between two that have some as empty spans.
        const int64_t col0 = box.col0;
        const size_t first = store.spans.size();
        int first_row = -1, last_row = -1;
        auto add_row = [&](int y, int64_t lo, int64_t hi) {
            if (first_row < 0) first_row = y;
            for (int gap = last_row + 1; first_row < y && gap < y; ++gap) store.spans.push_back({1, 0});
            last_row = y;
            store.spans.push_back({static_cast<uint8_t>(lo - col0), static_cast<uint8_t>(hi - col0)});
        };
        const int columns = static_cast<int>(box.col1 - box.col0 + 1);
        if (columns * (box.row1 - box.row0 + 1) > 64) {
            // Walking the edges finds the very same centres as testing each, sooner on a larger box.
            walk_edges(outline(), static_cast<int>(box.row0), static_cast<int>(box.row1), add_row);
        } else {
            const int64_t ox = box.col0 * ONE + HALF, oy = box.row0 * ONE + HALF;
            int32_t e[3], column_step[3], row_step[3];
            for (int i = 0; i < 3; ++i) {
                const int j = i == 2 ? 0 : i + 1;
                const int64_t dx = t.X[j] - t.X[i], dy = t.Y[j] - t.Y[i];
                const bool top_left = dy < 0 || (dy == 0 && dx > 0);
                e[i] = static_cast<int32_t>(dx * (oy - t.Y[i]) - dy * (ox - t.X[i]) - (top_left ? 0 : 1));
                column_step[i] = static_cast<int32_t>(dy * ONE);
                row_step[i] = static_cast<int32_t>(dx * ONE);
            }
#if defined(__SSE2__)
            // Four centres of a row at a time: a centre is inside when no edge function is negative.
            __m128i edge[3], group_step[3], next_row[3];
            for (int i = 0; i < 3; ++i) {
                const int32_t cs = column_step[i];
                edge[i] = _mm_setr_epi32(e[i], e[i] - cs, e[i] - 2 * cs, e[i] - 3 * cs);
                group_step[i] = _mm_set1_epi32(4 * cs);
                next_row[i] = _mm_set1_epi32(row_step[i]);
            }
            const uint32_t wanted = columns >= 32 ? ~0u : (1u << columns) - 1;
            for (int y = static_cast<int>(box.row0); y <= box.row1; ++y) {
                uint32_t outside = 0;
                __m128i a0 = edge[0], a1 = edge[1], a2 = edge[2];
                for (int g = 0; g < columns; g += 4) {
                    const __m128i any = _mm_or_si128(_mm_or_si128(a0, a1), a2);
                    outside |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(any))) << g;
                    a0 = _mm_sub_epi32(a0, group_step[0]);
                    a1 = _mm_sub_epi32(a1, group_step[1]);
                    a2 = _mm_sub_epi32(a2, group_step[2]);
                }
                for (int i = 0; i < 3; ++i) edge[i] = _mm_add_epi32(edge[i], next_row[i]);
                const uint32_t inside = ~outside & wanted;
                if (inside != 0)
                    add_row(y, col0 + std::countr_zero(inside), col0 + 31 - std::countl_zero(inside));
            }
#else
            for (int y = static_cast<int>(box.row0); y <= box.row1; ++y) {
                uint32_t inside = 0;
                int32_t a0 = e[0], a1 = e[1], a2 = e[2];
                for (int i = 0; i < columns; ++i) {
                    inside |= static_cast<uint32_t>((a0 | a1 | a2) >= 0) << i;
                    a0 -= column_step[0];
                    a1 -= column_step[1];
                    a2 -= column_step[2];
                }
                for (int i = 0; i < 3; ++i) e[i] += row_step[i];
                if (inside != 0)
                    add_row(y, col0 + std::countr_zero(inside), col0 + 31 - std::countl_zero(inside));
            }
#endif
        }
        if (first_row < 0) return false;
        p.col0 = static_cast<uint16_t>(box.col0);
        p.row0 = static_cast<uint16_t>(first_row);
        p.row1 = static_cast<uint16_t>(last_row);
        p.data = static_cast<uint32_t>(first);
    } else {
        p.path = WALK;
        p.data = static_cast<uint32_t>(store.outlines.size());
        store.outlines.push_back(outline());
    }
    if (kind == ALPHA_RAMP) {
        p.shade = static_cast<uint32_t>(store.ramps.size());
        store.ramps.push_back(alpha_ramp(t));
    } else if (kind >= SHADED) {
        p.shade = add_shading(t, kind, texture, store);
    }
    store.triangles.push_back(p);
    return true;
}

}  // namespace khv::platform::raster
