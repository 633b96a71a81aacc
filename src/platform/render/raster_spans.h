#pragma once

// Filling one row's span of pixels: a flat colour, a colour whose alpha ramps, and per-pixel shading,
// four pixels at a time with SSE2 and eight with AVX2 where the processor has it (chosen at run time),
// all with the same sums and rounding as one pixel at a time. Internal to the software rasterizer.

#include <cstdint>

#include "platform/render/raster_kit.h"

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

namespace khv::platform::raster {

inline void span_flat_blend(uint32_t* out, int n, uint32_t color) {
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
[[gnu::target("avx2")]] inline int span_shaded_eight(uint32_t* out, int n, const int32_t start[4],
                                                     const int32_t step[4]) {
    __m256i c[4], d[4];
    for (int k = 0; k < 4; ++k) {
        const int32_t s = start[k], t = step[k];
        c[k] = _mm256_setr_epi32(s, s + t, s + 2 * t, s + 3 * t, s + 4 * t, s + 5 * t, s + 6 * t, s + 7 * t);
        d[k] = _mm256_set1_epi32(8 * t);
    }
    const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi16(255), low = _mm256_set1_epi32(0xFF),
                  round = _mm256_set1_epi16(128);
#define KHV_DIV255(v)   \
    (_mm256_srli_epi16( \
        _mm256_add_epi16(_mm256_add_epi16(v, round), _mm256_srli_epi16(_mm256_add_epi16(v, round), 8)), 8))
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i rg = _mm256_packs_epi32(_mm256_srai_epi32(c[0], FRACTION_BITS),
                                        _mm256_srai_epi32(c[1], FRACTION_BITS));
        __m256i ba = _mm256_packs_epi32(_mm256_srai_epi32(c[2], FRACTION_BITS),
                                        _mm256_srai_epi32(c[3], FRACTION_BITS));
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
        const __m256i sum_ba =
            _mm256_add_epi16(_mm256_mullo_epi16(dst_ba, ia), _mm256_mullo_epi16(src_ba, a));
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

inline void span_shaded(uint32_t* out, int n, const int32_t start[4], const int32_t step[4]) {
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
            __m128i rg =
                _mm_packs_epi32(_mm_srai_epi32(c[0], FRACTION_BITS), _mm_srai_epi32(c[1], FRACTION_BITS));
            __m128i ba =
                _mm_packs_epi32(_mm_srai_epi32(c[2], FRACTION_BITS), _mm_srai_epi32(c[3], FRACTION_BITS));
            for (int k = 0; k < 4; ++k) c[k] = _mm_add_epi32(c[k], d[k]);
            rg = _mm_min_epi16(_mm_max_epi16(rg, zero), max);
            ba = _mm_min_epi16(_mm_max_epi16(ba, zero), max);
            const __m128i a = _mm_unpackhi_epi64(ba, ba), ia = _mm_sub_epi16(max, a);
            const __m128i src_ba = _mm_unpacklo_epi64(ba, max);
            uint32_t* p = out + i;
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i dst_rg =
                _mm_packs_epi32(_mm_and_si128(dst, low), _mm_and_si128(_mm_srli_epi32(dst, 8), low));
            const __m128i dst_ba =
                _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(dst, 16), low), _mm_srli_epi32(dst, 24));
            const __m128i out_rg = div255(_mm_add_epi16(_mm_mullo_epi16(dst_rg, ia), _mm_mullo_epi16(rg, a)));
            const __m128i out_ba =
                div255(_mm_add_epi16(_mm_mullo_epi16(dst_ba, ia), _mm_mullo_epi16(src_ba, a)));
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
inline void span_alpha(uint32_t* out, int n, uint32_t color, int32_t start, int32_t step) {
    if (n >= 8) {
        // The same as a shaded span whose colour channels stay put.
        const int32_t starts[4] = {static_cast<int32_t>(color & 0xFF) << FRACTION_BITS,
                                   static_cast<int32_t>((color >> 8) & 0xFF) << FRACTION_BITS,
                                   static_cast<int32_t>((color >> 16) & 0xFF) << FRACTION_BITS, start};
        const int32_t steps[4] = {0, 0, 0, step};
        span_shaded(out, n, starts, steps);
        return;
    }
    const uint32_t rb = (color & 0xFF) | ((color >> 16) & 0xFF) << 16,
                   ga = ((color >> 8) & 0xFF) | 255u << 16;
    for (int i = 0; i < n; ++i) {
        const uint32_t a = colour_at(start, step, i);
        out[i] = blend(out[i], rb * a, ga * a, 255 - a);
    }
}

inline void span_textured(uint32_t* out, int n, const int32_t start[4], const int32_t step[4], Ramp ru,
                          Ramp rv, const Texture& tex) {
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
        const uint32_t r =
            div255((texel & 0xFF) * (static_cast<uint32_t>(start[0] + i * step[0]) >> FRACTION_BITS));
        const uint32_t g =
            div255(((texel >> 8) & 0xFF) * (static_cast<uint32_t>(start[1] + i * step[1]) >> FRACTION_BITS));
        const uint32_t b =
            div255(((texel >> 16) & 0xFF) * (static_cast<uint32_t>(start[2] + i * step[2]) >> FRACTION_BITS));
        const uint32_t a =
            div255((texel >> 24) * (static_cast<uint32_t>(start[3] + i * step[3]) >> FRACTION_BITS));
        out[i] = blend_rgba(out[i], r, g, b, a);
    }
}

}  // namespace khv::platform::raster
