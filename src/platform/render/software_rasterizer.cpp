#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/render/texture.h"
#include "platform/render/thread_pool.h"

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
constexpr int MAX_THREADS = 8;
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

bool finite(const Corner& c) { return std::isfinite(c.x) && std::isfinite(c.y); }

bool inside_guard(const Corner c[3], int width, int height) {
    for (int i = 0; i < 3; ++i)
        if (!(c[i].x >= -GUARD && c[i].x <= width + GUARD && c[i].y >= -GUARD && c[i].y <= height + GUARD)) return false;
    return true;
}

// A triangle on the subpixel grid, counter-clockwise on screen (positive area), with the pixels
// whose centres it may cover, inside the picture.
struct Placed {
    int64_t X[3], Y[3];
    int order[3];  // which corner each of X, Y came from
    int64_t col0, col1, row0, row1;
};

// False for a triangle with no area or none of it in the picture.
bool place(const Corner* c[3], int width, int height, Placed& p) {
    for (int i = 0; i < 3; ++i) {
        p.X[i] = to_subpixels(c[i]->x);
        p.Y[i] = to_subpixels(c[i]->y);
        p.order[i] = i;
    }
    const int64_t area = (p.X[1] - p.X[0]) * (p.Y[2] - p.Y[0]) - (p.Y[1] - p.Y[0]) * (p.X[2] - p.X[0]);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(p.X[1], p.X[2]);
        std::swap(p.Y[1], p.Y[2]);
        std::swap(p.order[1], p.order[2]);
    }
    // Centres at 256 i + 128 inside [min, max]: arithmetic shifts floor.
    const int64_t min_x = std::min({p.X[0], p.X[1], p.X[2]}), max_x = std::max({p.X[0], p.X[1], p.X[2]});
    const int64_t min_y = std::min({p.Y[0], p.Y[1], p.Y[2]}), max_y = std::max({p.Y[0], p.Y[1], p.Y[2]});
    p.col0 = std::max<int64_t>(0, -((HALF - min_x) >> SUBPIXEL_BITS));
    p.col1 = std::min<int64_t>(width - 1, (max_x - HALF) >> SUBPIXEL_BITS);
    p.row0 = std::max<int64_t>(0, -((HALF - min_y) >> SUBPIXEL_BITS));
    p.row1 = std::min<int64_t>(height - 1, (max_y - HALF) >> SUBPIXEL_BITS);
    return p.col0 <= p.col1 && p.row0 <= p.row1;
}

// Linear functions of the pixel centre for each channel: v + ddx (x - ox) + ddy (y - oy), kept to
// [lo, hi]. Texture coordinates are in texels.
struct Shading {
    double ox, oy;
    double v[CHANNELS], ddx[CHANNELS], ddy[CHANNELS];
    double lo[CHANNELS], hi[CHANNELS];
};

Shading shade(const Placed& p, const Corner* const c[3], const Texture* texture) {
    Shading s;
    const double x0 = static_cast<double>(p.X[0]) / ONE, y0 = static_cast<double>(p.Y[0]) / ONE;
    const double e1x = static_cast<double>(p.X[1]) / ONE - x0, e1y = static_cast<double>(p.Y[1]) / ONE - y0;
    const double e2x = static_cast<double>(p.X[2]) / ONE - x0, e2y = static_cast<double>(p.Y[2]) / ONE - y0;
    const double inv_det = 1.0 / (e1x * e2y - e1y * e2x);
    s.ox = x0;
    s.oy = y0;
    const int channels = texture ? CHANNELS : 4;
    for (int k = 0; k < channels; ++k) {
        double f[3];
        for (int i = 0; i < 3; ++i) {
            const Corner& corner = *c[p.order[i]];
            f[i] = k < 4 ? channel(corner.color, k) : k == 4 ? corner.u : corner.v;
        }
        double lo = 0, hi = 255;
        if (k >= 4) {
            // Texel space: bilinear samples between texel centres, nearest ones by floor.
            const double size = k == 4 ? texture->width() : texture->height();
            const double shift = texture->filter() ? 0.5 : 0.0;
            for (double& v : f) v = v * size - shift;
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

void span_shaded(uint32_t* out, int n, const int32_t start[4], const int32_t step[4]) {
    for (int i = 0; i < n; ++i)
        out[i] = blend_rgba(out[i], colour_at(start[0], step[0], i), colour_at(start[1], step[1], i),
                            colour_at(start[2], step[2], i), colour_at(start[3], step[3], i));
}

// One colour whose alpha alone changes along the span (the usual antialiased fringe).
void span_alpha(uint32_t* out, int n, uint32_t color, int32_t start, int32_t step) {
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

// Draws the triangles of one band, rows [y0, y1), straight into the picture.
class BandPainter {
public:
    BandPainter(uint32_t* pixels, int width, int height, int y0, int y1)
        : _pixels(pixels), _width(width), _height(height), _y0(y0), _y1(y1) {}

    void triangle(Corner c[3], const Texture* texture) {
        for (int i = 0; i < 3; ++i)
            for (int k = 4; k < CHANNELS; ++k)
                if (!std::isfinite(k == 4 ? c[i].u : c[i].v)) (k == 4 ? c[i].u : c[i].v) = 0;
        if (inside_guard(c, _width, _height)) {
            draw(c[0], c[1], c[2], texture);
            return;
        }
        // Cut by the four sides of the guard rectangle; the convex rest is drawn as a fan, whose
        // inner edges the fill rule keeps from blending twice.
        Corner a[8], b[8];
        int n = 3;
        std::copy(c, c + 3, a);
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
        for (int i = 1; i + 1 < n; ++i) draw(a[0], a[i], a[i + 1], texture);
    }

private:
    enum Kind { FLAT_OPAQUE, FLAT_BLEND, ALPHA_RAMP, SHADED, TEXTURED };

    void draw(const Corner& c0, const Corner& c1, const Corner& c2, const Texture* texture) {
        const Corner* c[3] = {&c0, &c1, &c2};
        if (((c0.color | c1.color | c2.color) >> 24) == 0) return;  // source-over of nothing
        Placed p;
        if (!place(c, _width, _height, p)) return;
        const int y_first = static_cast<int>(std::max<int64_t>(p.row0, _y0));
        const int y_last = static_cast<int>(std::min<int64_t>(p.row1, _y1 - 1));
        if (y_first > y_last) return;

        const uint32_t color = c0.color;
        const uint32_t differs = (c0.color ^ c1.color) | (c0.color ^ c2.color);
        Kind kind = texture ? TEXTURED : differs == 0 ? ((color >> 24) == 255 ? FLAT_OPAQUE : FLAT_BLEND)
                                      : (differs & 0x00FFFFFFu) == 0 ? ALPHA_RAMP : SHADED;
        // Untextured colours step by a fixed amount along a row from the span's clamped left end,
        // each pixel clamped again; a span long enough for the steps to overflow takes the exact
        // end-to-end ramp instead.
        Shading s;
        int32_t x_step[4] = {0, 0, 0, 0};
        int64_t longest_stepped = 0;
        if (kind >= ALPHA_RAMP) {
            s = shade(p, c, texture);
            int32_t steepest = 0;
            for (int k = 0; k < 4; ++k) {
                x_step[k] = static_cast<int32_t>(clamp_value(s.ddx[k] * (1 << FRACTION_BITS), -(1 << 24), 1 << 24));
                steepest = std::max(steepest, std::abs(x_step[k]));
            }
            longest_stepped = (int64_t{1} << 30) / (steepest + 1);
        }

        // Pixel i of the row at subpixel height py is inside edge j when
        // dx (py - Yj) - dy (256 i + 128 - Xj) - bias >= 0, the bias of 1 leaving out centres
        // exactly on an edge that is neither a top nor a left one. Rising edges (dy < 0) bound the
        // span from the left, falling ones from the right, flat ones take or drop whole rows.
        EdgeWalk left[3], right[3];
        int lefts = 0, rights = 0;
        int64_t flat_k[3], flat_step[3];
        int flats = 0;
        const int64_t py = int64_t{y_first} * ONE + HALF;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const int64_t dx = p.X[j] - p.X[i], dy = p.Y[j] - p.Y[i];
            const bool top_left = dy < 0 || (dy == 0 && dx > 0);
            const int64_t k = dx * (py - p.Y[i]) - dy * (HALF - p.X[i]) - (top_left ? 0 : 1);
            if (dy > 0) right[rights++].start(k, dy * ONE, dx * ONE);
            else if (dy < 0) left[lefts++].start(k, -dy * ONE, dx * ONE);
            else {
                flat_k[flats] = k;
                flat_step[flats++] = dx * ONE;
            }
        }
        for (int y = y_first; y <= y_last; ++y) {
            int64_t lo = p.col0, hi = p.col1;
            for (int e = 0; e < rights; ++e) {
                hi = std::min(hi, right[e].q);
                right[e].next();
            }
            for (int e = 0; e < lefts; ++e) {
                // i >= ceil(k / (256 dy)) = -floor(-k / (-256 dy))
                lo = std::max(lo, -left[e].q);
                left[e].next();
            }
            bool covered = true;
            for (int e = 0; e < flats; ++e) {
                covered = covered && flat_k[e] >= 0;
                flat_k[e] += flat_step[e];
            }
            if (!covered || lo > hi) continue;
            uint32_t* out = _pixels + static_cast<size_t>(y) * _width + lo;
            const int n = static_cast<int>(hi - lo + 1);
            const int l = static_cast<int>(lo), h = static_cast<int>(hi);
            switch (kind) {
                case FLAT_OPAQUE: std::fill(out, out + n, color); break;
                case FLAT_BLEND: span_flat_blend(out, n, color); break;
                case ALPHA_RAMP:
                case SHADED:
                    if (n - 1 <= longest_stepped) {
                        const double fy = y + 0.5 - s.oy, fx = l + 0.5 - s.ox;
                        int32_t start[4];
                        for (int k = kind == ALPHA_RAMP ? 3 : 0; k < 4; ++k)
                            start[k] = static_cast<int32_t>(
                                           clamp_value(s.v[k] + s.ddy[k] * fy + s.ddx[k] * fx, 0, 255) * (1 << FRACTION_BITS)) +
                                       (1 << (FRACTION_BITS - 1));
                        if (kind == ALPHA_RAMP) span_alpha(out, n, color, start[3], x_step[3]);
                        else span_shaded(out, n, start, x_step);
                        break;
                    }
                    [[fallthrough]];
                case TEXTURED: {
                    const double fy = y + 0.5 - s.oy;
                    const SpanEnds ends = span_ends(s, l, h);
                    int32_t start[4], step[4];
                    colour_ramps(s, fy, ends, start, step);
                    if (texture == nullptr) span_shaded(out, n, start, step);
                    else
                        span_textured(out, n, start, step, ramp(s, 4, fy, ends), ramp(s, 5, fy, ends), *texture);
                    break;
                }
            }
        }
    }

    uint32_t* _pixels;
    int _width, _height, _y0, _y1;
};

}  // namespace

// One run of consecutive triangles, binned together: `bins[band]` lists, in drawing order, the
// frame numbers of its triangles that reach the band.
struct SoftwareRasterizer::Chunk {
    std::vector<std::vector<uint32_t>> bins;
};

namespace {

// The corners of triangle `t` (counted within its batch); false when an index is out of the batch.
bool corners_of(const Mesh& mesh, size_t batch_index, size_t t, Corner c[3]) {
    const MeshBatch& batch = mesh.batches[batch_index];
    const size_t vertex_count = std::min(mesh.batch_vertex_count(batch_index), mesh.vertices.size() - batch.vertex_start);
    const uint16_t* index = mesh.indices.data() + batch.index_start + 3 * t;
    for (int i = 0; i < 3; ++i) {
        if (index[i] >= vertex_count) return false;
        const Vertex& v = mesh.vertices[batch.vertex_start + index[i]];
        c[i].x = v.position.x;
        c[i].y = v.position.y;
        c[i].color = v.color;
        c[i].u = v.uv.x;
        c[i].v = v.uv.y;
    }
    return true;
}

}  // namespace

SoftwareRasterizer::SoftwareRasterizer(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)), _threads(default_threads()) {
    if (_width <= MAX_SIZE && _height <= MAX_SIZE) _pixels.assign(static_cast<size_t>(_width) * _height, 0u);
}

SoftwareRasterizer::~SoftwareRasterizer() = default;

int SoftwareRasterizer::default_threads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw), 1, MAX_THREADS);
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

void SoftwareRasterizer::bin_chunk(const Mesh& mesh, Chunk& chunk, size_t first, size_t last) const {
    for (auto& bin : chunk.bins) bin.clear();
    if (first >= last) return;
    size_t b = static_cast<size_t>(std::upper_bound(_batch_first.begin(), _batch_first.end(), first) - _batch_first.begin()) - 1;
    for (size_t t = first; t < last; ++t) {
        while (t >= _batch_first[b + 1]) ++b;
        Corner c[3];
        if (!corners_of(mesh, b, t - _batch_first[b], c)) continue;
        if (!finite(c[0]) || !finite(c[1]) || !finite(c[2])) continue;
        if (((c[0].color | c[1].color | c[2].color) >> 24) == 0) continue;
        int64_t row0, row1;
        if (inside_guard(c, _width, _height)) {
            const Corner* cs[3] = {&c[0], &c[1], &c[2]};
            Placed p;
            if (!place(cs, _width, _height, p)) continue;
            row0 = p.row0;
            row1 = p.row1;
        } else {
            // Clipped when drawn; its rows are somewhere inside its bounds.
            const double min_x = std::min({c[0].x, c[1].x, c[2].x}), max_x = std::max({c[0].x, c[1].x, c[2].x});
            const double min_y = std::min({c[0].y, c[1].y, c[2].y}), max_y = std::max({c[0].y, c[1].y, c[2].y});
            if (max_x < -1 || min_x > _width + 1 || max_y < -1 || min_y > _height + 1) continue;
            row0 = static_cast<int64_t>(std::max(0.0, min_y - 1));
            row1 = static_cast<int64_t>(std::min<double>(_height - 1, max_y + 1));
        }
        for (int64_t band = row0 / BAND_HEIGHT; band <= row1 / BAND_HEIGHT; ++band)
            chunk.bins[static_cast<size_t>(band)].push_back(static_cast<uint32_t>(t));
    }
}

void SoftwareRasterizer::draw_band(const Mesh& mesh, int band, uint32_t clear) {
    const int y0 = band * BAND_HEIGHT, y1 = std::min(_height, y0 + BAND_HEIGHT);
    std::fill(_pixels.begin() + static_cast<ptrdiff_t>(y0) * _width, _pixels.begin() + static_cast<ptrdiff_t>(y1) * _width,
              clear);
    BandPainter painter(_pixels.data(), _width, _height, y0, y1);
    size_t b = 0;
    for (int c = 0; c < _chunks_used; ++c) {
        for (const uint32_t t : _chunks[static_cast<size_t>(c)]->bins[static_cast<size_t>(band)]) {
            while (t >= _batch_first[b + 1]) ++b;
            Corner corners[3];
            corners_of(mesh, b, t - _batch_first[b], corners);
            painter.triangle(corners, mesh.batches[b].texture);
        }
    }
}

void SoftwareRasterizer::render(const Mesh& mesh, uint32_t clear) {
    _draw_calls = 0;
    if (!is_valid()) return;
    // Number every triangle of the frame in drawing order, batch after batch.
    _batch_first.resize(mesh.batches.size() + 1);
    size_t total = 0;
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const MeshBatch& batch = mesh.batches[b];
        _batch_first[b] = total;
        size_t count = 0;
        if (batch.vertex_start < mesh.vertices.size() && batch.index_start <= mesh.indices.size())
            count = std::min<size_t>(batch.index_count, mesh.indices.size() - batch.index_start) / 3;
        total += count;
        if (count > 0) ++_draw_calls;
    }
    _batch_first[mesh.batches.size()] = total;
    total = std::min<size_t>(total, UINT32_MAX);

    const int bands = (_height + BAND_HEIGHT - 1) / BAND_HEIGHT;
    _chunks_used = static_cast<int>(std::min<size_t>(MAX_CHUNKS, (total + TRIANGLES_PER_CHUNK - 1) / TRIANGLES_PER_CHUNK));
    while (_chunks.size() < static_cast<size_t>(_chunks_used)) _chunks.push_back(std::make_unique<Chunk>());
    for (int c = 0; c < _chunks_used; ++c) _chunks[static_cast<size_t>(c)]->bins.resize(static_cast<size_t>(bands));
    if (_threads > 1 && _pool == nullptr) _pool = std::make_unique<ThreadPool>(_threads);

    const int chunks = _chunks_used;
    auto bin = [&](int c) { bin_chunk(mesh, *_chunks[static_cast<size_t>(c)], total * c / chunks, total * (c + 1) / chunks); };
    auto draw = [&](int band) { draw_band(mesh, band, clear); };
    if (_pool) {
        _pool->run(chunks, bin);
        _pool->run(bands, draw);
    } else {
        for (int c = 0; c < chunks; ++c) bin(c);
        for (int band = 0; band < bands; ++band) draw(band);
    }
}

}  // namespace khv::platform
