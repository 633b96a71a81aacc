#pragma once

// The software rasterizer's arithmetic: the subpixel grid, colours packed as Color::to_rgba8 and their
// blending, triangles framed on the picture and the linear shading of their colours and texture
// coordinates. Internal to software_rasterizer.cpp and the files it includes.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/texture.h"

namespace khv::platform::raster {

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
    const uint32_t ga =
        ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
}

inline Corner lerp(const Corner& a, const Corner& b, double t) {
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
inline bool frame(Tri& t, int width, int height, Box& box) {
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
    const int64_t min_x = std::min(t.X[0], std::min(t.X[1], t.X[2])),
                  max_x = std::max(t.X[0], std::max(t.X[1], t.X[2]));
    const int64_t min_y = std::min(t.Y[0], std::min(t.Y[1], t.Y[2])),
                  max_y = std::max(t.Y[0], std::max(t.Y[1], t.Y[2]));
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

inline Shading shade(const Tri& t, int first, int last, const Texture* texture) {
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

}  // namespace khv::platform::raster
