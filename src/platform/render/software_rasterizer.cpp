#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <thread>

#include "platform/render/pod_vector.h"
#include "platform/render/texture.h"
#include "platform/render/thread_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Long spans also have a path of eight pixels at a time for processors with AVX2, chosen at run time.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KHV_RASTER_AVX2 1
#include <immintrin.h>
#else
#define KHV_RASTER_AVX2 0
#endif

namespace khv::platform {

namespace {

// Edges are worked out on a 1/256-pixel grid; pixel (i, j) is sampled at its centre.
constexpr int SUBPIXEL_BITS = 8;
constexpr int64_t ONE = int64_t{1} << SUBPIXEL_BITS;
constexpr int64_t HALF = ONE / 2;
// Corners further than this outside the picture are clipped away first: every edge product then
// stays far inside 64 bits.
constexpr double GUARD = 8192;
constexpr size_t TRIANGLES_PER_CHUNK = 4096;
constexpr int MAX_CHUNKS = 64;
constexpr int MAX_THREADS = 16;
// Fixed-point fraction of the interpolated colours and texture coordinates along a span.
constexpr int FRACTION_BITS = 16;
constexpr int CHANNELS = 6;  // red, green, blue, alpha (0..255), then u, v (texels)
// A colour channel's value in fixed point with the rounding folded in, at most this.
constexpr int32_t MAX_COLOUR_FIXED = (256 << FRACTION_BITS) - 1;

// A triangle's corner: position in pixels, colour packed as Color::to_rgba8, texture coordinates.
struct Corner {
    double x, y;
    uint32_t color;
    float u, v;
};

inline double channel(uint32_t color, int k) { return static_cast<double>((color >> (8 * k)) & 0xFF); }


// Rounds a position inside the guard rectangle to the subpixel grid (the offset keeps the
// truncation a floor).
inline int64_t to_subpixels(double v) {
    constexpr double OFFSET = 1 << 30;
    return static_cast<int64_t>(v * ONE + (0.5 + OFFSET)) - static_cast<int64_t>(OFFSET);
}

// x / 255, rounded, for both 16-bit lanes at once (each lane at most 255 * 255).
inline uint32_t div255_lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Source-over of a straight-alpha colour whose premultiplied lanes are `s_rb` (red*a, blue*a) and
// `s_ga` (green*a, 255*a), over `dst`; `ia` is 255 - a.
inline uint32_t blend(uint32_t dst, uint32_t s_rb, uint32_t s_ga, uint32_t ia) {
    const uint32_t rb = div255_lanes((dst & 0x00FF00FFu) * ia + s_rb);
    const uint32_t ga = div255_lanes(((dst >> 8) & 0x00FF00FFu) * ia + s_ga);
    return rb | (ga << 8);
}

inline uint32_t blend_rgba(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return blend(dst, r * a | (b * a) << 16, g * a | (255 * a) << 16, 255 - a);
}

// (a * (256 - f) + b * f) / 256 on every channel of two packed texels.
inline uint32_t lerp_texels(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ga = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
}

Corner lerp(const Corner& a, const Corner& b, double t) {
    Corner c;
    c.x = a.x + (b.x - a.x) * t;
    c.y = a.y + (b.y - a.y) * t;
    c.color = 0;
    for (int k = 0; k < 4; ++k) {
        const double v = channel(a.color, k) + (channel(b.color, k) - channel(a.color, k)) * t;
        c.color |= static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5) << (8 * k);
    }
    c.u = static_cast<float>(a.u + (b.u - a.u) * t);
    c.v = static_cast<float>(a.v + (b.v - a.v) * t);
    return c;
}

// Clamps to [lo, hi]; NaN gives lo.
inline double clamp_value(double v, double lo, double hi) { return v > hi ? hi : (v >= lo ? v : lo); }

// A triangle on the subpixel grid with its corners' colours and texture coordinates.
struct Tri {
    int64_t X[3], Y[3];
    uint32_t color[3];
    float u[3], v[3];
};

// The pixels whose centres a triangle may cover, inside the picture.
struct Box {
    int64_t col0, col1, row0, row1;
    int64_t extent_x, extent_y;  // of the whole triangle, in subpixels
};

// Turns the triangle counter-clockwise on screen (positive area) and finds its box; false for a
// triangle with no area or none of it in the picture.
bool frame(Tri& t, int width, int height, Box& box) {
    const int64_t area = (t.X[1] - t.X[0]) * (t.Y[2] - t.Y[0]) - (t.Y[1] - t.Y[0]) * (t.X[2] - t.X[0]);
    if (area == 0) return false;
    // Half the triangles turn each way, so the swap is made by selection rather than a branch.
    const bool flip = area < 0;
    const auto turn = [flip](auto& a, auto& b) {
        const auto p = a, q = b;
        a = flip ? q : p;
        b = flip ? p : q;
    };
    turn(t.X[1], t.X[2]);
    turn(t.Y[1], t.Y[2]);
    turn(t.color[1], t.color[2]);
    turn(t.u[1], t.u[2]);
    turn(t.v[1], t.v[2]);
    // Centres at 256 i + 128 inside [min, max]: arithmetic shifts floor.
    const int64_t min_x = std::min(t.X[0], std::min(t.X[1], t.X[2])), max_x = std::max(t.X[0], std::max(t.X[1], t.X[2]));
    const int64_t min_y = std::min(t.Y[0], std::min(t.Y[1], t.Y[2])), max_y = std::max(t.Y[0], std::max(t.Y[1], t.Y[2]));
    box.extent_x = max_x - min_x;
    box.extent_y = max_y - min_y;
    box.col0 = std::max<int64_t>(0, -((HALF - min_x) >> SUBPIXEL_BITS));
    box.col1 = std::min<int64_t>(width - 1, (max_x - HALF) >> SUBPIXEL_BITS);
    box.row0 = std::max<int64_t>(0, -((HALF - min_y) >> SUBPIXEL_BITS));
    box.row1 = std::min<int64_t>(height - 1, (max_y - HALF) >> SUBPIXEL_BITS);
    return box.col0 <= box.col1 && box.row0 <= box.row1;
}

// Linear functions of the pixel centre for channels [first, last): v + ddx (x - ox) + ddy (y - oy),
// kept to [lo, hi]. Texture coordinates are in texels.
struct Shading {
    double ox, oy;
    double v[CHANNELS], ddx[CHANNELS], ddy[CHANNELS];
    double lo[CHANNELS], hi[CHANNELS];
};

Shading shade(const Tri& t, int first, int last, const Texture* texture) {
    Shading s;
    const double x0 = static_cast<double>(t.X[0]) / ONE, y0 = static_cast<double>(t.Y[0]) / ONE;
    const double e1x = static_cast<double>(t.X[1]) / ONE - x0, e1y = static_cast<double>(t.Y[1]) / ONE - y0;
    const double e2x = static_cast<double>(t.X[2]) / ONE - x0, e2y = static_cast<double>(t.Y[2]) / ONE - y0;
    const double inv_det = 1.0 / (e1x * e2y - e1y * e2x);
    s.ox = x0;
    s.oy = y0;
    for (int k = first; k < last; ++k) {
        double f[3];
        double lo = 0, hi = 255;
        if (k < 4) {
            for (int i = 0; i < 3; ++i) f[i] = channel(t.color[i], k);
        } else {
            // Texel space: bilinear samples between texel centres, nearest ones by floor.
            const double size = k == 4 ? texture->width() : texture->height();
            const double shift = texture->filter() ? 0.5 : 0.0;
            for (int i = 0; i < 3; ++i) f[i] = (k == 4 ? t.u[i] : t.v[i]) * size - shift;
            lo = -1;
            hi = size + 1;
        }
        s.v[k] = f[0];
        s.ddx[k] = ((f[1] - f[0]) * e2y - (f[2] - f[0]) * e1y) * inv_det;
        s.ddy[k] = ((f[2] - f[0]) * e1x - (f[1] - f[0]) * e2x) * inv_det;
        s.lo[k] = clamp_value(std::min({f[0], f[1], f[2]}), lo, hi);
        s.hi[k] = clamp_value(std::max({f[0], f[1], f[2]}), lo, hi);
    }
    return s;
}

// The pixel-centre offsets of the span's ends from the shading's origin and 1 / (pixels - 1).
struct SpanEnds {
    double x_lo, x_hi, inv_n;
};
inline SpanEnds span_ends(const Shading& s, int lo, int hi) {
    return {lo + 0.5 - s.ox, hi + 0.5 - s.ox, hi > lo ? 1.0 / (hi - lo) : 0.0};
}

struct Ramp {
    int64_t start, step;
};
// Start and step, in FRACTION_BITS fixed point, of channel k along a span of a row at pixel-centre
// height fy (relative to the shading's origin). The ends are kept in range and the step runs from
// one end to the other, so no pixel in between leaves the range either.
inline Ramp ramp(const Shading& s, int k, double fy, const SpanEnds& e) {
    const double base = s.v[k] + s.ddy[k] * fy;
    const double a = clamp_value(base + s.ddx[k] * e.x_lo, s.lo[k], s.hi[k]);
    const double b = clamp_value(base + s.ddx[k] * e.x_hi, s.lo[k], s.hi[k]);
    constexpr double SCALE = static_cast<double>(int64_t{1} << FRACTION_BITS);
    // Every channel stays above -2 (texture coordinates may reach -1): truncating after the
    // offset floors.
    constexpr double OFFSET = 2.0 * SCALE;
    const int64_t start = static_cast<int64_t>(a * SCALE + OFFSET) - static_cast<int64_t>(OFFSET);
    return {start, static_cast<int64_t>((b - a) * SCALE * e.inv_n)};
}

// The colour channels' ramps: 0..255 fits 32 bits, and rounding is folded into the start.
inline void colour_ramps(const Shading& s, double fy, const SpanEnds& e, int32_t start[4], int32_t step[4]) {
    for (int k = 0; k < 4; ++k) {
        const Ramp r = ramp(s, k, fy, e);
        start[k] = static_cast<int32_t>(r.start) + (1 << (FRACTION_BITS - 1));
        step[k] = static_cast<int32_t>(r.step);
    }
}

void span_flat_blend(uint32_t* out, int n, uint32_t color) {
    const uint32_t a = color >> 24;
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    const uint32_t s_rb = r * a | (b * a) << 16, s_ga = g * a | (255 * a) << 16, ia = 255 - a;
    for (int i = 0; i < n; ++i) out[i] = blend(out[i], s_rb, s_ga, ia);
}

inline uint32_t colour_at(int32_t start, int32_t step, int i) {
    return static_cast<uint32_t>(std::clamp(start + i * step, 0, MAX_COLOUR_FIXED)) >> FRACTION_BITS;
}

#if KHV_RASTER_AVX2
// Eight pixels at a time, as two groups of four side by side: every step of the four-pixel path
// below, on both halves of each register. Returns the pixels done.
[[gnu::target("avx2")]] int span_shaded_eight(uint32_t* out, int n, const int32_t start[4], const int32_t step[4]) {
    __m256i c[4], d[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t s = start[k], t = step[k];
        c[k] = _mm256_setr_epi32(s, s + t, s + 2 * t, s + 3 * t, s + 4 * t, s + 5 * t, s + 6 * t, s + 7 * t);
        d[k] = _mm256_set1_epi32(8 * t);
    }
    const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi16(255), low = _mm256_set1_epi32(0xFF),
                  round = _mm256_set1_epi16(128);
#define KHV_DIV255(v) (_mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, round), _mm256_srli_epi16(_mm256_add_epi16(v, round), 8)), 8))
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i rg = _mm256_packs_epi32(_mm256_srai_epi32(c[0], FRACTION_BITS), _mm256_srai_epi32(c[1], FRACTION_BITS));
        __m256i ba = _mm256_packs_epi32(_mm256_srai_epi32(c[2], FRACTION_BITS), _mm256_srai_epi32(c[3], FRACTION_BITS));
        for (int k = 0; k < 4; ++k) c[k] = _mm256_add_epi32(c[k], d[k]);
        rg = _mm256_min_epi16(_mm256_max_epi16(rg, zero), max);
        ba = _mm256_min_epi16(_mm256_max_epi16(ba, zero), max);
        const __m256i a = _mm256_unpackhi_epi64(ba, ba), ia = _mm256_sub_epi16(max, a);
        const __m256i src_ba = _mm256_unpacklo_epi64(ba, max);
        uint32_t* p = out + i;
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i dst_rg =
            _mm256_packs_epi32(_mm256_and_si256(dst, low), _mm256_and_si256(_mm256_srli_epi32(dst, 8), low));
        const __m256i dst_ba =
            _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(dst, 16), low), _mm256_srli_epi32(dst, 24));
        const __m256i sum_rg = _mm256_add_epi16(_mm256_mullo_epi16(dst_rg, ia), _mm256_mullo_epi16(rg, a));
        const __m256i sum_ba = _mm256_add_epi16(_mm256_mullo_epi16(dst_ba, ia), _mm256_mullo_epi16(src_ba, a));
        const __m256i out_rg = KHV_DIV255(sum_rg), out_ba = KHV_DIV255(sum_ba);
        const __m256i x = _mm256_packus_epi16(out_rg, out_ba);
        const __m256i px_rg = _mm256_unpacklo_epi8(x, _mm256_srli_si256(x, 4));
        const __m256i px_ba = _mm256_unpacklo_epi8(_mm256_srli_si256(x, 8), _mm256_srli_si256(x, 12));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_unpacklo_epi16(px_rg, px_ba));
    }
#undef KHV_DIV255
    return i;
}

// Asked once, at start-up; the processor's features are read first in case this runs before
// the runtime's own start-up code has.
const bool has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void span_shaded(uint32_t* out, int n, const int32_t start[4], const int32_t step[4]) {
    int i = 0;
#if KHV_RASTER_AVX2
    if (n >= 8 && has_avx2) i = span_shaded_eight(out, n, start, step);
#endif
#if defined(__SSE2__)
    // Four pixels at a time, each channel of each in a 16-bit lane: the same sums, the same
    // rounding. Shifting before clamping gives the same channel, the shift being a floor.
    if (n - i >= 4) {
        __m128i c[4], d[4];
        for (int k = 0; k < 4; ++k) {
            const int32_t s = start[k] + i * step[k], t = step[k];
            c[k] = _mm_setr_epi32(s, s + t, s + 2 * t, s + 3 * t);
            d[k] = _mm_set1_epi32(4 * t);
        }
        const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(255), low = _mm_set1_epi32(0xFF),
                      round = _mm_set1_epi16(128);
        const auto div255 = [&](__m128i x) {
            x = _mm_add_epi16(x, round);
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        for (; i + 4 <= n; i += 4) {
            __m128i rg = _mm_packs_epi32(_mm_srai_epi32(c[0], FRACTION_BITS), _mm_srai_epi32(c[1], FRACTION_BITS));
            __m128i ba = _mm_packs_epi32(_mm_srai_epi32(c[2], FRACTION_BITS), _mm_srai_epi32(c[3], FRACTION_BITS));
            for (int k = 0; k < 4; ++k) c[k] = _mm_add_epi32(c[k], d[k]);
            rg = _mm_min_epi16(_mm_max_epi16(rg, zero), max);
            ba = _mm_min_epi16(_mm_max_epi16(ba, zero), max);
            const __m128i a = _mm_unpackhi_epi64(ba, ba), ia = _mm_sub_epi16(max, a);
            const __m128i src_ba = _mm_unpacklo_epi64(ba, max);
            uint32_t* p = out + i;
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i dst_rg = _mm_packs_epi32(_mm_and_si128(dst, low), _mm_and_si128(_mm_srli_epi32(dst, 8), low));
            const __m128i dst_ba = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(dst, 16), low), _mm_srli_epi32(dst, 24));
            const __m128i out_rg = div255(_mm_add_epi16(_mm_mullo_epi16(dst_rg, ia), _mm_mullo_epi16(rg, a)));
            const __m128i out_ba = div255(_mm_add_epi16(_mm_mullo_epi16(dst_ba, ia), _mm_mullo_epi16(src_ba, a)));
            // Bytes r0-3 g0-3 b0-3 a0-3 back to pixels.
            const __m128i x = _mm_packus_epi16(out_rg, out_ba);
            const __m128i px_rg = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 4));
            const __m128i px_ba = _mm_unpacklo_epi8(_mm_srli_si128(x, 8), _mm_srli_si128(x, 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(px_rg, px_ba));
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = blend_rgba(out[i], colour_at(start[0], step[0], i), colour_at(start[1], step[1], i),
                            colour_at(start[2], step[2], i), colour_at(start[3], step[3], i));
}

// One colour whose alpha alone changes along the span (the usual antialiased fringe).
void span_alpha(uint32_t* out, int n, uint32_t color, int32_t start, int32_t step) {
    if (n >= 8) {
        // The same as a shaded span whose colour channels stay put.
        const int32_t starts[4] = {static_cast<int32_t>(color & 0xFF) << FRACTION_BITS,
                                   static_cast<int32_t>((color >> 8) & 0xFF) << FRACTION_BITS,
                                   static_cast<int32_t>((color >> 16) & 0xFF) << FRACTION_BITS, start};
        const int32_t steps[4] = {0, 0, 0, step};
        span_shaded(out, n, starts, steps);
        return;
    }
    const uint32_t rb = (color & 0xFF) | ((color >> 16) & 0xFF) << 16, ga = ((color >> 8) & 0xFF) | 255u << 16;
    for (int i = 0; i < n; ++i) {
        const uint32_t a = colour_at(start, step, i);
        out[i] = blend(out[i], rb * a, ga * a, 255 - a);
    }
}

void span_textured(uint32_t* out, int n, const int32_t start[4], const int32_t step[4], Ramp ru, Ramp rv,
                   const Texture& tex) {
    const int tw = tex.width(), th = tex.height();
    const uint32_t* texels = tex.pixels();
    const bool linear = tex.filter();
    for (int i = 0; i < n; ++i) {
        const int64_t u = ru.start + i * ru.step, v = rv.start + i * rv.step;
        uint32_t texel;
        if (linear) {
            // Weights in 1/256ths, rounded.
            constexpr int64_t ROUND = int64_t{1} << (FRACTION_BITS - 9);
            const int64_t u8 = (u + ROUND) >> (FRACTION_BITS - 8), v8 = (v + ROUND) >> (FRACTION_BITS - 8);
            const int64_t ui = u8 >> 8, vi = v8 >> 8;
            const uint32_t fu = static_cast<uint32_t>(u8) & 0xFF, fv = static_cast<uint32_t>(v8) & 0xFF;
            const size_t x0 = static_cast<size_t>(std::clamp<int64_t>(ui, 0, tw - 1));
            const size_t x1 = static_cast<size_t>(std::clamp<int64_t>(ui + 1, 0, tw - 1));
            const size_t y0 = static_cast<size_t>(std::clamp<int64_t>(vi, 0, th - 1)) * tw;
            const size_t y1 = static_cast<size_t>(std::clamp<int64_t>(vi + 1, 0, th - 1)) * tw;
            texel = lerp_texels(lerp_texels(texels[y0 + x0], texels[y0 + x1], fu),
                                lerp_texels(texels[y1 + x0], texels[y1 + x1], fu), fv);
        } else {
            const size_t x = static_cast<size_t>(std::clamp<int64_t>(u >> FRACTION_BITS, 0, tw - 1));
            const size_t y = static_cast<size_t>(std::clamp<int64_t>(v >> FRACTION_BITS, 0, th - 1));
            texel = texels[y * tw + x];
        }
        const uint32_t r = div255((texel & 0xFF) * (static_cast<uint32_t>(start[0] + i * step[0]) >> FRACTION_BITS));
        const uint32_t g = div255(((texel >> 8) & 0xFF) * (static_cast<uint32_t>(start[1] + i * step[1]) >> FRACTION_BITS));
        const uint32_t b = div255(((texel >> 16) & 0xFF) * (static_cast<uint32_t>(start[2] + i * step[2]) >> FRACTION_BITS));
        const uint32_t a = div255((texel >> 24) * (static_cast<uint32_t>(start[3] + i * step[3]) >> FRACTION_BITS));
        out[i] = blend_rgba(out[i], r, g, b, a);
    }
}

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

Stepping stepping(const Shading& s) {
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
AlphaRamp alpha_ramp(const Tri& t) {
    const double x0 = static_cast<double>(t.X[0]) / ONE, y0 = static_cast<double>(t.Y[0]) / ONE;
    const double e1x = static_cast<double>(t.X[1]) / ONE - x0, e1y = static_cast<double>(t.Y[1]) / ONE - y0;
    const double e2x = static_cast<double>(t.X[2]) / ONE - x0, e2y = static_cast<double>(t.Y[2]) / ONE - y0;
    const double inv_det = 1.0 / (e1x * e2y - e1y * e2x);
    const uint32_t a0 = t.color[0] >> 24, a1 = t.color[1] >> 24, a2 = t.color[2] >> 24;
    const double f0 = a0, f1 = a1, f2 = a2;
    const double ddx = ((f1 - f0) * e2y - (f2 - f0) * e1y) * inv_det;
    const double ddy = ((f2 - f0) * e1x - (f1 - f0) * e2x) * inv_det;
    const int32_t x_step = static_cast<int32_t>(clamp_value(ddx * (1 << FRACTION_BITS), -(1 << 24), 1 << 24));
    return {ddx, ddy, static_cast<int32_t>(t.X[0]), static_cast<int32_t>(t.Y[0]), x_step,
            static_cast<uint8_t>(std::min(a0, std::min(a1, a2))), static_cast<uint8_t>(std::max(a0, std::max(a1, a2)))};
}

// Whether a span of n pixels may step by `x_step` from its left end: n - 1 <= 2^30 / (|x_step| + 1).
inline bool stepped(int n, int32_t x_step) {
    return int64_t{n - 1} * (std::abs(x_step) + 1) <= int64_t{1} << 30;
}

// The whole shading, with the constant colour channels of a fringe filled in.
Shading expand(const AlphaRamp& r, uint32_t color) {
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
void walk_rows(const EdgeWalk* left, const EdgeWalk* right, int64_t col0, int64_t col1, int y_first, int y_end,
               Span& span) {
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
void walk_edges(const Outline& t, int y_first, int y_last, Span&& span) {
    int y_end = y_last;
    EdgeWalk left[3], right[3];
    int nl = 0, nr = 0;
    const int64_t py = int64_t{y_first} * ONE + HALF;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        const int64_t dx = t.X[j] - t.X[i], dy = t.Y[j] - t.Y[i];
        if (dy == 0) {
            if (dx < 0) y_end = static_cast<int>(std::min<int64_t>(y_end, -((HALF - t.Y[i]) >> SUBPIXEL_BITS) - 1));
            continue;
        }
        const int64_t k = dx * (py - t.Y[i]) - dy * (HALF - t.X[i]) - (dy < 0 ? 0 : 1);
        EdgeWalk& w = dy > 0 ? right[nr++] : left[nl++];
        w.start(k, std::abs(dy) * ONE, dx * ONE);
    }
    if (nl == 1 && nr == 1) walk_rows<1, 1>(left, right, t.col0, t.col1, y_first, y_end, span);
    else if (nl == 1 && nr == 2) walk_rows<1, 2>(left, right, t.col0, t.col1, y_first, y_end, span);
    else if (nl == 2 && nr == 1) walk_rows<2, 1>(left, right, t.col0, t.col1, y_first, y_end, span);
}

// Adds the whole shading of a shaded or textured triangle (the fewest) to `store`; its number there.
[[gnu::noinline]] uint32_t add_shading(const Tri& t, Kind kind, const Texture* texture, TriangleStore& store) {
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
bool prepare(Tri& t, const Texture* texture, int width, int height, TriangleStore& store) {
    Box box;
    if (!frame(t, width, height, box)) return false;
    const uint32_t color = t.color[0];
    const uint32_t differs = (t.color[0] ^ t.color[1]) | (t.color[0] ^ t.color[2]);
    const Kind kind = texture ? TEXTURED
                      : differs == 0 ? ((color >> 24) == 255 ? FLAT_OPAQUE : FLAT_BLEND)
                      : (differs & 0x00FFFFFFu) == 0 ? ALPHA_RAMP
                                                     : SHADED;
    Prepared p{color, kind, SPANS, 0, static_cast<uint16_t>(box.row0), static_cast<uint16_t>(box.row1), 0, 0};
    const auto outline = [&] { return Outline{{t.X[0], t.X[1], t.X[2]}, {t.Y[0], t.Y[1], t.Y[2]}, box.col0, box.col1}; };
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
                if (inside != 0) add_row(y, col0 + std::countr_zero(inside), col0 + 31 - std::countl_zero(inside));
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
                if (inside != 0) add_row(y, col0 + std::countr_zero(inside), col0 + 31 - std::countl_zero(inside));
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

// Draws prepared triangles into one band, rows [y0, y1), straight into the picture.
class BandPainter {
public:
    BandPainter(uint32_t* pixels, int width, int height, int y0, int y1)
        : _pixels(pixels), _width(width), _height(height), _y0(y0), _y1(y1) {}

    // A triangle that `store` holds (SPANS or WALK).
    void paint(const Prepared& p, const TriangleStore& store) const {
        const int y_first = std::max<int>(p.row0, _y0);
        const int y_last = std::min<int>(p.row1, _y1 - 1);
        if (y_first > y_last) return;
        const uint32_t color = p.color;
        switch (p.kind) {
            case FLAT_OPAQUE:
                rows(p, store, y_first, y_last, [&](uint32_t* out, int, int, int n) { std::fill(out, out + n, color); });
                break;
            case FLAT_BLEND:
                rows(p, store, y_first, y_last, [&](uint32_t* out, int, int, int n) { span_flat_blend(out, n, color); });
                break;
            case ALPHA_RAMP: {
                const AlphaRamp& r = store.ramps[p.shade];
                const double ox = origin(r.x0), oy = origin(r.y0), v = channel(color, 3);
                rows(p, store, y_first, y_last, [&](uint32_t* out, int y, int l, int n) {
                    if (stepped(n, r.x_step)) {
                        const double fy = y + 0.5 - oy, fx = l + 0.5 - ox;
                        const int32_t start =
                            static_cast<int32_t>(clamp_value(v + r.ddy * fy + r.ddx * fx, 0, 255) * (1 << FRACTION_BITS)) +
                            (1 << (FRACTION_BITS - 1));
                        span_alpha(out, n, color, start, r.x_step);
                    } else {
                        ramped(out, y, l, n, expand(r, color), nullptr);
                    }
                });
                break;
            }
            case SHADED: {
                const FullShade& f = store.shades[p.shade];
                rows(p, store, y_first, y_last, [&](uint32_t* out, int y, int l, int n) {
                    if (n - 1 <= f.step.longest_stepped) {
                        const double fy = y + 0.5 - f.s.oy, fx = l + 0.5 - f.s.ox;
                        int32_t start[4];
                        for (int k = 0; k < 4; ++k)
                            start[k] = static_cast<int32_t>(clamp_value(f.s.v[k] + f.s.ddy[k] * fy + f.s.ddx[k] * fx, 0, 255) *
                                                            (1 << FRACTION_BITS)) +
                                       (1 << (FRACTION_BITS - 1));
                        span_shaded(out, n, start, f.step.x_step);
                    } else {
                        ramped(out, y, l, n, f.s, nullptr);
                    }
                });
                break;
            }
            case TEXTURED: {
                const FullShade& f = store.shades[p.shade];
                rows(p, store, y_first, y_last, [&](uint32_t* out, int y, int l, int n) { ramped(out, y, l, n, f.s, f.texture); });
                break;
            }
        }
    }

    // A triangle reaching outside the guard rectangle (or not finite at all).
    void clipped(const Vertex* const v[3], const Texture* texture) {
        Corner a[8], b[8];
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(v[i]->position.x) || !std::isfinite(v[i]->position.y)) return;
            a[i] = {v[i]->position.x, v[i]->position.y, v[i]->color, v[i]->uv.x, v[i]->uv.y};
        }
        // Cut by the four sides of the guard rectangle; the convex rest is drawn as a fan, whose
        // inner edges the fill rule keeps from blending twice.
        int n = 3;
        const double bounds[4] = {-GUARD, _width + GUARD, -GUARD, _height + GUARD};
        for (int side = 0; side < 4 && n > 0; ++side) {
            const bool is_x = side < 2;
            const double sign = side % 2 == 0 ? 1.0 : -1.0;
            auto dist = [&](const Corner& p) { return sign * ((is_x ? p.x : p.y) - bounds[side]); };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const Corner& p = a[i];
                const Corner& q = a[(i + 1) % n];
                const double dp = dist(p), dq = dist(q);
                if (dp >= 0) b[m++] = p;
                // Cut from the same end whichever triangle the edge belongs to, so that neighbours
                // sharing it get the very same corner.
                const bool forward = p.x < q.x || (p.x == q.x && p.y < q.y);
                if ((dp >= 0) != (dq >= 0)) b[m++] = forward ? lerp(p, q, dp / (dp - dq)) : lerp(q, p, dq / (dq - dp));
            }
            n = m;
            std::copy(b, b + n, a);
        }
        for (int i = 1; i + 1 < n; ++i) {
            Tri t;
            const Corner* c[3] = {&a[0], &a[i], &a[i + 1]};
            for (int k = 0; k < 3; ++k) {
                t.X[k] = to_subpixels(c[k]->x);
                t.Y[k] = to_subpixels(c[k]->y);
                t.color[k] = c[k]->color;
                t.u[k] = c[k]->u;
                t.v[k] = c[k]->v;
            }
            _scratch.clear();
            if (prepare(t, texture, _width, _height, _scratch)) paint(_scratch.triangles[0], _scratch);
        }
    }

private:
    // Calls span(out, y, lo, pixels) for each of the triangle's spans in rows y_first..y_last.
    template <class Span>
    void rows(const Prepared& p, const TriangleStore& store, int y_first, int y_last, Span&& span) const {
        if (p.path == SPANS) {
            const RowSpan* r = store.spans.data() + p.data + (y_first - p.row0);
            uint32_t* row = _pixels + static_cast<size_t>(y_first) * _width + p.col0;
            for (int y = y_first; y <= y_last; ++y, ++r, row += _width)
                if (r->lo <= r->hi) span(row + r->lo, y, p.col0 + r->lo, r->hi - r->lo + 1);
            return;
        }
        walk_edges(store.outlines[p.data], y_first, y_last, [&](int y, int lo, int hi) {
            span(_pixels + static_cast<size_t>(y) * _width + lo, y, lo, hi - lo + 1);
        });
    }

    // The exact end-to-end ramps of every channel along a span, textured or not.
    static void ramped(uint32_t* out, int y, int l, int n, const Shading& s, const Texture* texture) {
        const double fy = y + 0.5 - s.oy;
        const SpanEnds ends = span_ends(s, l, l + n - 1);
        int32_t start[4], step[4];
        colour_ramps(s, fy, ends, start, step);
        if (texture == nullptr) span_shaded(out, n, start, step);
        else span_textured(out, n, start, step, ramp(s, 4, fy, ends), ramp(s, 5, fy, ends), *texture);
    }

    uint32_t* _pixels;
    int _width, _height, _y0, _y1;
    TriangleStore _scratch;
};

// Renders of every rasterizer, numbered, so that a thread's stores know when a new one starts.
std::atomic<uint64_t> renders{0};

// Where the calling thread puts the triangles of the next chunk it prepares during render `frame`:
// the thread's own store for its n-th chunk of the render, emptied and refilled from the start, so
// that a thread writes into memory it wrote last time rather than memory another thread's cache
// holds. A chunk's store is not touched again in the render once the chunk is prepared, so bands
// may draw from it while other chunks are still being prepared.
TriangleStore& thread_store(uint64_t frame) {
    struct Kept {
        std::vector<std::unique_ptr<TriangleStore>> stores;
        size_t used = 0;
        uint64_t frame = 0;
    };
    thread_local Kept kept;
    if (kept.frame != frame) {
        kept.used = 0;
        kept.frame = frame;
    }
    if (kept.used == kept.stores.size()) kept.stores.push_back(std::make_unique<TriangleStore>());
    TriangleStore& store = *kept.stores[kept.used++];
    store.clear();
    return store;
}

}  // namespace

// One run of consecutive triangles, prepared together into the store of the thread that prepared
// them: `bins[band]` lists, in drawing order, the numbers there of its triangles that reach the
// band. Chunks are prepared side by side, so each keeps to cache lines of its own.
struct alignas(64) SoftwareRasterizer::Chunk {
    const TriangleStore* store = nullptr;
    std::vector<PodVector<uint32_t>> bins;
    // The number of the render whose triangles the chunk holds, set once they are all prepared.
    std::atomic<uint64_t> ready{0};
};

SoftwareRasterizer::SoftwareRasterizer(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)), _threads(default_threads()) {
    if (_width <= MAX_SIZE && _height <= MAX_SIZE) _pixels.assign(static_cast<size_t>(_width) * _height, 0u);
}

SoftwareRasterizer::~SoftwareRasterizer() = default;

int SoftwareRasterizer::default_threads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw), 1, MAX_THREADS);
}

int SoftwareRasterizer::threads() const { return _pool_in_use != nullptr ? _pool_in_use->size() : _threads; }

void SoftwareRasterizer::use_pool(ThreadPool* pool) {
    _pool_in_use = pool;
    if (pool != nullptr) _pool.reset();
}

void SoftwareRasterizer::set_threads(int threads) {
    threads = std::max(1, threads);
    if (threads == _threads) return;
    _threads = threads;
    _pool.reset();
}

uint32_t SoftwareRasterizer::pixel(int x, int y) const {
    if (!is_valid() || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[static_cast<size_t>(y) * _width + x];
}

// The absolute vertices of triangle `t` (counted within batch `b`); false when an index is out of
// the batch.
bool SoftwareRasterizer::triangle_vertices(const Mesh& mesh, size_t b, size_t t, size_t v[3]) const {
    const MeshBatch& batch = mesh.batches[b];
    const uint16_t* index = mesh.indices.data() + batch.index_start + 3 * t;
    for (int i = 0; i < 3; ++i) {
        if (index[i] >= _batch_vertices[b]) return false;
        v[i] = batch.vertex_start + index[i];
    }
    return true;
}

void SoftwareRasterizer::bin_chunk(const Mesh& mesh, Chunk& chunk, size_t first, size_t last) const {
    for (auto& bin : chunk.bins) bin.clear();
    TriangleStore& store = thread_store(_render);
    chunk.store = &store;
    if (first >= last) return;
    store.reserve(last - first);
    size_t b = static_cast<size_t>(std::upper_bound(_batch_first.begin(), _batch_first.end(), first) - _batch_first.begin()) - 1;
    // The guard rectangle's sides and the picture's far sides plus a pixel, all exact as floats.
    const float guard_lo = static_cast<float>(-GUARD), guard_x = static_cast<float>(_width + GUARD),
                guard_y = static_cast<float>(_height + GUARD);
    const float beyond_x = static_cast<float>(_width + 1), beyond_y = static_cast<float>(_height + 1);
    PodVector<uint32_t>* const bins = chunk.bins.data();
    for (size_t t = first; t < last; ++b) {
        const size_t batch_end = std::min(last, _batch_first[b + 1]);
        if (t >= batch_end) continue;
        const MeshBatch& batch = mesh.batches[b];
        const Texture* texture = batch.texture;
        const Vertex* const base = mesh.vertices.data() + batch.vertex_start;
        const size_t limit = _batch_vertices[b];
        const uint16_t* index = mesh.indices.data() + batch.index_start + 3 * (t - _batch_first[b]);
        for (; t < batch_end; ++t, index += 3) {
            const size_t i0 = index[0], i1 = index[1], i2 = index[2];
            if (std::max(i0, std::max(i1, i2)) >= limit) continue;  // an index out of its batch
            const Vertex* vx[3] = {base + i0, base + i1, base + i2};
            if (((vx[0]->color | vx[1]->color | vx[2]->color) >> 24) == 0) continue;  // source-over of nothing
            const float x0 = vx[0]->position.x, x1 = vx[1]->position.x, x2 = vx[2]->position.x;
            const float y0 = vx[0]->position.y, y1 = vx[1]->position.y, y2 = vx[2]->position.y;
            const float min_x = std::min(x0, std::min(x1, x2)), max_x = std::max(x0, std::max(x1, x2));
            const float min_y = std::min(y0, std::min(y1, y2)), max_y = std::max(y0, std::max(y1, y2));
            int64_t row0, row1;
            // Corners beyond the guard rectangle, or not finite, take the clipping path. The
            // extremes keep an infinity but may lose a NaN, which the sum keeps.
            const float sum = x0 + x1 + x2 + y0 + y1 + y2;
            if (min_x >= guard_lo && max_x <= guard_x && min_y >= guard_lo && max_y <= guard_y && sum == sum) {
                // A triangle a pixel or more beyond a side has no centre inside on the subpixel grid
                // either: dropped before any of the work.
                if (max_x < -1 || max_y < -1 || min_x > beyond_x || min_y > beyond_y) continue;
                Tri tri;
                for (int i = 0; i < 3; ++i) {
                    tri.X[i] = to_subpixels(vx[i]->position.x);
                    tri.Y[i] = to_subpixels(vx[i]->position.y);
                    tri.color[i] = vx[i]->color;
                    if (texture != nullptr) {
                        tri.u[i] = std::isfinite(vx[i]->uv.x) ? vx[i]->uv.x : 0.0f;
                        tri.v[i] = std::isfinite(vx[i]->uv.y) ? vx[i]->uv.y : 0.0f;
                    } else {
                        tri.u[i] = tri.v[i] = 0;
                    }
                }
                if (!prepare(tri, texture, _width, _height, store)) continue;
                row0 = store.triangles.back().row0;
                row1 = store.triangles.back().row1;
            } else {
                // Clipped when drawn; its rows are somewhere inside its bounds.
                bool finite = true;
                for (const Vertex* p : vx) finite = finite && std::isfinite(p->position.x) && std::isfinite(p->position.y);
                if (!finite || max_x < -1 || min_x > _width + 1 || max_y < -1 || min_y > _height + 1) continue;
                row0 = static_cast<int64_t>(std::max(0.0, static_cast<double>(min_y) - 1));
                row1 = static_cast<int64_t>(std::min<double>(_height - 1, static_cast<double>(max_y) + 1));
                store.triangles.push_back({0, FLAT_OPAQUE, CLIPPED, 0, static_cast<uint16_t>(row0), static_cast<uint16_t>(row1),
                                           static_cast<uint32_t>(t), 0});
            }
            const uint32_t number = static_cast<uint32_t>(store.triangles.size() - 1);
            const int64_t band0 = row0 / BAND_HEIGHT, band1 = row1 / BAND_HEIGHT;
            bins[band0].push_back(number);
            for (int64_t band = band0 + 1; band <= band1; ++band) bins[band].push_back(number);
        }
    }
}

void SoftwareRasterizer::draw_band(const Mesh& mesh, int band, uint32_t clear) {
    const int y0 = band * BAND_HEIGHT, y1 = std::min(_height, y0 + BAND_HEIGHT);
    std::fill(_pixels.begin() + static_cast<ptrdiff_t>(y0) * _width, _pixels.begin() + static_cast<ptrdiff_t>(y1) * _width,
              clear);
    BandPainter painter(_pixels.data(), _width, _height, y0, y1);
    for (int c = 0; c < _chunks_used; ++c) {
        const Chunk& chunk = *_chunks[static_cast<size_t>(c)];
        // A chunk still being prepared takes a moment: the thread sleeps rather than spins.
        for (uint64_t seen; (seen = chunk.ready.load(std::memory_order_acquire)) != _render;)
            chunk.ready.wait(seen, std::memory_order_acquire);
        const TriangleStore& store = *chunk.store;
        for (const uint32_t i : chunk.bins[static_cast<size_t>(band)]) {
            const Prepared& p = store.triangles[i];
            if (p.path != CLIPPED) {
                painter.paint(p, store);
                continue;
            }
            const size_t t = p.data;
            const size_t b =
                static_cast<size_t>(std::upper_bound(_batch_first.begin(), _batch_first.end(), t) - _batch_first.begin()) - 1;
            size_t v[3];
            if (!triangle_vertices(mesh, b, t - _batch_first[b], v)) continue;
            const Vertex* vx[3] = {&mesh.vertices[v[0]], &mesh.vertices[v[1]], &mesh.vertices[v[2]]};
            painter.clipped(vx, mesh.batches[b].texture);
        }
    }
}

void SoftwareRasterizer::order_bands(int bands) {
    _band_order.resize(static_cast<size_t>(bands));
    for (int band = 0; band < bands; ++band) _band_order[static_cast<size_t>(band)] = band;
    if (_band_load.size() != static_cast<size_t>(bands)) return;
    std::stable_sort(_band_order.begin(), _band_order.end(),
                     [&](int a, int b) { return _band_load[static_cast<size_t>(a)] > _band_load[static_cast<size_t>(b)]; });
}

void SoftwareRasterizer::count_band_loads(int bands) {
    _band_load.assign(static_cast<size_t>(bands), 0);
    for (int c = 0; c < _chunks_used; ++c)
        for (int band = 0; band < bands; ++band)
            _band_load[static_cast<size_t>(band)] += _chunks[static_cast<size_t>(c)]->bins[static_cast<size_t>(band)].size();
}

void SoftwareRasterizer::render(const Mesh& mesh, uint32_t clear) {
    _draw_calls = 0;
    if (!is_valid()) return;
    _render = ++renders;
    // Number every triangle of the frame in drawing order, batch after batch.
    const size_t batches = mesh.batches.size();
    _batch_first.resize(batches + 1);
    _batch_vertices.resize(batches);
    size_t total = 0;
    for (size_t b = 0; b < batches; ++b) {
        const MeshBatch& batch = mesh.batches[b];
        _batch_first[b] = total;
        size_t count = 0;
        _batch_vertices[b] = 0;
        if (batch.vertex_start < mesh.vertices.size() && batch.index_start <= mesh.indices.size()) {
            count = std::min<size_t>(batch.index_count, mesh.indices.size() - batch.index_start) / 3;
            _batch_vertices[b] = std::min(mesh.batch_vertex_count(b), mesh.vertices.size() - batch.vertex_start);
        }
        total += count;
        if (count > 0) ++_draw_calls;
    }
    _batch_first[batches] = total;
    total = std::min<size_t>(total, UINT32_MAX);

    const int bands = (_height + BAND_HEIGHT - 1) / BAND_HEIGHT;
    _chunks_used = static_cast<int>(std::min<size_t>(MAX_CHUNKS, (total + TRIANGLES_PER_CHUNK - 1) / TRIANGLES_PER_CHUNK));
    while (_chunks.size() < static_cast<size_t>(_chunks_used)) _chunks.push_back(std::make_unique<Chunk>());
    for (int c = 0; c < _chunks_used; ++c) _chunks[static_cast<size_t>(c)]->bins.resize(static_cast<size_t>(bands));
    if (_pool_in_use == nullptr && _threads > 1 && _pool == nullptr) _pool = std::make_unique<ThreadPool>(_threads);
    ThreadPool* pool = _pool_in_use != nullptr ? _pool_in_use : _pool.get();

    const int chunks = _chunks_used;
    auto bin = [&](int c) { bin_chunk(mesh, *_chunks[static_cast<size_t>(c)], total * c / chunks, total * (c + 1) / chunks); };
    if (pool != nullptr && pool->size() > 1) {
        // One job for both steps, so the workers stay awake between them: the pool hands tasks out
        // in order, so every chunk is taken before any band, and a band draws each chunk as soon as
        // it is prepared, in drawing order, waiting only for chunks already being prepared. Bands go
        // out busiest first by the last frame's counts, so that the last ones left to draw are quick.
        order_bands(bands);
        pool->run(chunks + bands, [&](int i) {
            if (i < chunks) {
                bin(i);
                _chunks[static_cast<size_t>(i)]->ready.store(_render, std::memory_order_release);
                _chunks[static_cast<size_t>(i)]->ready.notify_all();
                return;
            }
            draw_band(mesh, _band_order[static_cast<size_t>(i - chunks)], clear);
        });
    } else {
        for (int c = 0; c < chunks; ++c) {
            bin(c);
            _chunks[static_cast<size_t>(c)]->ready.store(_render, std::memory_order_relaxed);
        }
        for (int band = 0; band < bands; ++band) draw_band(mesh, band, clear);
    }
    count_band_loads(bands);
}

}  // namespace khv::platform
