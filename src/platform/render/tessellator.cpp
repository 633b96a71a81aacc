#include "platform/render/tessellator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/texture.h"

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define KHV_TESSELLATOR_SSE 1
#endif

namespace khv::platform {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Points closer than this on screen (squared pixels) are one point.
constexpr float SAME_POINT = 1e-6f;
// Half the feather: the fringe spans half a pixel inside the edge and half outside.
constexpr float FEATHER = 0.5f;

inline uint32_t transparent(uint32_t rgba) { return rgba & 0x00FFFFFFu; }

inline uint32_t scale_alpha(uint32_t rgba, float f) {
    const float a = static_cast<float>(rgba >> 24) * f;
    const uint32_t ai = static_cast<uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
    return (rgba & 0x00FFFFFFu) | (ai << 24);
}

// 1 / sqrt(x) and 1 / x to about 1e-7 relative: the hardware estimate refined by one Newton step,
// several times cheaper than a square root and a division in the per-point loops.
inline float inv_sqrt(float x) {
#ifdef KHV_TESSELLATOR_SSE
    const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
    return y * (1.5f - 0.5f * x * y * y);
#else
    return 1.0f / std::sqrt(x);
#endif
}

inline float reciprocal(float x) {
#ifdef KHV_TESSELLATOR_SSE
    const float y = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
    return y * (2.0f - x * y);
#else
    return 1.0f / x;
#endif
}

// Vertex miter of two unit outward normals, its length capped (a sharp corner's fringe may not
// reach further than `cap` fringe widths). No square roots: |(n0 + n1) / 2|^2 = (1 + n0.n1) / 2.
inline Vec2 miter(Vec2 n0, Vec2 n1, float cap) {
    const Vec2 half{(n0.x + n1.x) * 0.5f, (n0.y + n1.y) * 0.5f};
    const float d2 = half.x * half.x + half.y * half.y;
    if (d2 < 1e-6f) return n1;  // a reversal: no sensible mitre, use one side's normal
    // |m| = 1 / sqrt(d2); capping |m| at `cap` means d2 >= 1 / cap^2, where m = half * (cap / sqrt(d2)).
    if (d2 * cap * cap >= 1.0f) return half * reciprocal(d2);
    return half * (cap * inv_sqrt(d2));
}

inline Vec2 unit_normal(Vec2 from, Vec2 to, float s) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float l2 = dx * dx + dy * dy;
    const float inv = l2 > 0.0f ? s * inv_sqrt(l2) : 0.0f;
    return {dy * inv, -dx * inv};
}

inline float signed_area(const Vec2* p, int n) {
    float a = 0.0f;
    for (int i = 0, j = n - 1; i < n; j = i++) a += p[j].cross(p[i]);
    return 0.5f * a;
}

inline bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float s) {
    // Inclusive of the edges: a vertex touching an ear's edge blocks it (keeps the ear clean).
    return s * (b - a).cross(p - a) >= 0.0f && s * (c - b).cross(p - b) >= 0.0f && s * (a - c).cross(p - c) >= 0.0f;
}

}  // namespace

void Tessellator::set_transform(const Transform2D& transform) {
    _xf = transform;
    _det = transform.determinant();
    _inverse = transform.affine_inverse();
    const float xx = transform.x_axis.length_squared(), yy = transform.y_axis.length_squared();
    const float xy = transform.x_axis.dot(transform.y_axis);
    const float tol = 1e-4f * std::max(xx, yy);
    _uniform_scale = (std::fabs(xy) <= tol && std::fabs(xx - yy) <= tol) ? std::sqrt(xx) : 0.0f;
}

int Tessellator::circle_segments(float screen_radius) {
    if (!(screen_radius > 0.0f)) return 12;
    constexpr float tolerance = 0.25f;
    if (screen_radius <= tolerance) return 12;
    const float step = 2.0f * std::acos(1.0f - tolerance / screen_radius);
    const int n = static_cast<int>(std::ceil(2.0f * PI / step));
    return std::clamp(n, 12, 512);
}

float Tessellator::half_width_on_screen(Vec2 screen_dir, float width) const {
    if (_uniform_scale > 0.0f) return 0.5f * width * _uniform_scale;
    // Under a squashing transform the stroke's screen width depends on its direction: the local
    // segment of unit length becomes |M d|, and the stroke's area |det| per unit, so the distance
    // across is |det| / |M d|.
    const float local_len = _inverse.basis_xform(screen_dir).length();  // screen_dir is unit length
    return 0.5f * width * std::fabs(_det) * local_len;
}

// ---------------------------------------------------------------------------------------------
// Fills

bool Tessellator::take_points(std::span<const Vec2> points) {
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

bool Tessellator::take_polygon(std::span<const Vec2> points) {
    _pts.resize(points.size());
    Vec2* out = _pts.data();
    const float ax = _xf.x_axis.x, ay = _xf.x_axis.y, bx = _xf.y_axis.x, by = _xf.y_axis.y, ox = _xf.origin.x,
                oy = _xf.origin.y;
    // Transform, merge repeats, and sum twice the area and the signs of the turns on the way, so the
    // fill needs no second look at the points. A point that is not finite makes the area so.
    size_t n = 0;
    float area2 = 0.0f;
    bool left = false, right = false;
    Vec2 last, edge;
    for (const Vec2& p : points) {
        const Vec2 s{ax * p.x + bx * p.y + ox, ay * p.x + by * p.y + oy};
        const Vec2 d = s - last;
        if (n != 0 && !(d.length_squared() > SAME_POINT)) continue;
        if (n >= 2) {
            // Turns below about 0.3 degrees are rounding on dense outlines, not corners.
            const float turn = edge.cross(d);
            const float tol = 5e-3f * std::sqrt(edge.length_squared() * d.length_squared());
            left |= turn > tol;
            right |= turn < -tol;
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
    if (n < 3) return false;
    area2 += out[n - 1].cross(out[0]);
    const Vec2 close = out[0] - out[n - 1], first = out[1] - out[0];
    for (const float turn : {edge.cross(close), close.cross(first)}) {
        left |= turn > 0.0f;
        right |= turn < 0.0f;
    }
    _area2 = area2;
    _turn_left = left;
    _turn_right = right;
    return std::isfinite(area2);
}

void Tessellator::fill_polygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3) return;
    if (!take_polygon(points)) return;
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
        _prev[i] = (i + n - 1) % n;
        _next[i] = (i + 1) % n;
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
    // thousands of points stay fast. Entries that later turn convex or get clipped are skipped.
    _reflex.clear();
    _gone.assign(n, 0);
    for (int i = 0, seen = 0; seen < remaining; ++seen, i = _next[i])
        if (s * (p[i] - p[_prev[i]]).cross(p[_next[i]] - p[i]) < 0.0f) _reflex.push_back(i);
    auto unlink = [&](int a, int b, int c) {
        _next[a] = c;
        _prev[c] = a;
        _gone[b] = 1;
        --remaining;
    };
    while (remaining > 3) {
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
            bool empty = true;
            for (const int w : _reflex) {
                if (_gone[w] || w == a || w == v || w == c) continue;
                const Vec2 q = p[w];
                if ((q - p[a]).length_squared() <= SAME_POINT || (q - p[v]).length_squared() <= SAME_POINT ||
                    (q - p[c]).length_squared() <= SAME_POINT)
                    continue;
                if (point_in_triangle(q, p[a], p[v], p[c], s)) {
                    empty = false;
                    break;
                }
            }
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

void Tessellator::fill_screen(bool per_point, uint32_t color, bool known_convex, bool analysed) {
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
    _mesh->indices.resize(ib + inside + (_aa ? 6 * static_cast<size_t>(n) : 0));
    uint16_t* idx = _mesh->indices.data() + ib;
    if (convex) {
        for (int i = 1; i + 1 < n; ++i) {
            *idx++ = static_cast<uint16_t>(base);
            *idx++ = static_cast<uint16_t>(base + stride * i);
            *idx++ = static_cast<uint16_t>(base + stride * (i + 1));
        }
    } else {
        for (size_t i = 0; i < _tri.size(); ++i) *idx++ = static_cast<uint16_t>(base + stride * _tri[i]);
    }
    if (!_aa) {
        _mesh->vertices.resize(vstart + n);
        Vertex* vtx = _mesh->vertices.data() + vstart;
        for (int i = 0; i < n; ++i) vtx[i] = {_pts[i], cols ? cols[i] : color, {}};
        return;
    }

    // Per vertex an inner (opaque) and an outer (clear) point along the mitre of its two edges'
    // outward normals.
    _mesh->vertices.resize(vstart + 2 * n);
    Vertex* vtx = _mesh->vertices.data() + vstart;
    const Vec2* pts = _pts.data();
    Vec2 prev = unit_normal(pts[n - 1], pts[0], s);
    const uint32_t clear = transparent(color);
    auto corner = [&](int i) {
        const Vec2 next = unit_normal(pts[i], pts[i + 1 < n ? i + 1 : 0], s);
        const Vec2 m = miter(prev, next, 4.0f) * FEATHER;
        prev = next;
        return m;
    };
    if (cols) {
        for (int i = 0; i < n; ++i) {
            const Vec2 m = corner(i);
            vtx[2 * i] = {pts[i] - m, cols[i], {}};
            vtx[2 * i + 1] = {pts[i] + m, transparent(cols[i]), {}};
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const Vec2 m = corner(i);
            vtx[2 * i] = {pts[i] - m, color, {}};
            vtx[2 * i + 1] = {pts[i] + m, clear, {}};
        }
    }
    // Fringe quads wound like the inside.
    const bool flip = s < 0.0f;
    for (int i = 0; i < n; ++i) {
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

// ---------------------------------------------------------------------------------------------
// Strokes

void Tessellator::stroke_polyline(std::span<const Vec2> points, Color color, float width, bool closed) {
    if (points.size() < 2 || !(width > 0.0f)) return;
    if (!take_points(points)) return;
    _colors.resize(1);
    _colors[0] = color;
    stroke_screen(false, width, closed);
}

void Tessellator::stroke_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width,
                                  bool closed) {
    if (points.size() < 2 || colors.empty() || !(width > 0.0f)) return;
    _pts.clear();
    _colors.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 s = _xf.xform(points[i]);
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
        if (_pts.empty() || (s - _pts.back()).length_squared() > SAME_POINT) {
            _pts.push_back(s);
            _colors.push_back(colors[std::min(i, colors.size() - 1)]);
        }
    }
    stroke_screen(true, width, closed);
}

void Tessellator::stroke_screen(bool per_point, float width, bool closed) {
    int n = static_cast<int>(_pts.size());
    if (static_cast<size_t>(n) * 9 + 8 > Mesh::MAX_BATCH_VERTICES) {
        // Too long for one batch: stroke it in open pieces that share their end points.
        constexpr int PIECE = 4096;
        PodVector<Vec2> all = _pts;
        std::vector<Color> colors = _colors;
        if (closed) {
            all.push_back(all[0]);
            if (per_point) colors.push_back(colors[0]);
        }
        const int total = static_cast<int>(all.size());
        for (int at = 0; at + 1 < total; at += PIECE - 1) {
            const int count = std::min(PIECE, total - at);
            _pts.assign(all.data() + at, static_cast<size_t>(count));
            if (per_point) _colors.assign(colors.begin() + at, colors.begin() + at + count);
            stroke_screen(per_point, width, false);
        }
        return;
    }
    if (closed)
        while (n > 2 && (_pts[n - 1] - _pts[0]).length_squared() <= SAME_POINT) --n;
    if (n < 2) return;  // every point in one place: a zero-length line draws nothing
    if (closed && n < 3) closed = false;
    const int segs = closed ? n : n - 1;

    // Segment directions, normals (a quarter turn from the direction), lengths and half widths.
    _normals.resize(segs);
    _lengths.resize(segs);
    _halves.resize(segs);
    float max_half = 0.0f;
    for (int i = 0; i < segs; ++i) {
        const Vec2 d = _pts[i + 1 < n ? i + 1 : 0] - _pts[i];
        const float inv = inv_sqrt(d.length_squared());
        const float len = d.length_squared() * inv;
        const Vec2 u = d * inv;
        _normals[i] = u.orthogonal();
        _lengths[i] = len;
        _halves[i] = half_width_on_screen(u, width);
        max_half = std::max(max_half, _halves[i]);
    }
    // Thinner than a pixel: one pixel wide, faded by the width.
    float alpha = 1.0f;
    const bool thin = _aa && max_half < 0.5f;
    if (thin) {
        alpha = std::max(0.0f, 2.0f * max_half);
        for (float& h : _halves) h = 0.5f;
    }
    const float aa = _aa ? FEATHER : 0.0f;

    _cols.resize(per_point ? n : 1);
    for (size_t i = 0; i < _cols.size(); ++i) {
        uint32_t c = pack(_colors[i]);
        if (alpha < 1.0f) c = scale_alpha(c, alpha);
        _cols[i] = c;
    }
    auto col = [&](int i) { return per_point ? _cols[i] : _cols[0]; };

    // Upper bounds: per point an in-set and an out-set of four and a bevel centre; caps add eight.
    // Vertex numbers below count from the batch's first vertex (v0), as the indices do.
    const size_t bound = static_cast<size_t>(n) * 9 + 8;
    const size_t vbase = _mesh->vertices.size();
    const size_t rel = _mesh->begin(nullptr, bound);
    const size_t ibase = _mesh->indices.size();
    _mesh->vertices.resize(vbase + bound);
    _mesh->indices.resize(ibase + static_cast<size_t>(segs) * 18 + static_cast<size_t>(n) * 9 + 36);
    Vertex* const v0 = _mesh->vertices.data() + (vbase - rel);
    uint16_t* const i0 = _mesh->indices.data();
    size_t vc = rel, ic = ibase;
    auto vert = [&](Vec2 p, uint32_t c) {
        v0[vc] = {p, c, {}};
        return static_cast<int>(vc++);
    };
    auto tri = [&](int a, int b, int c) {
        i0[ic++] = static_cast<uint16_t>(a);
        i0[ic++] = static_cast<uint16_t>(b);
        i0[ic++] = static_cast<uint16_t>(c);
    };
    auto quad = [&](int a, int b, int c, int d) {
        tri(a, b, c);
        tri(a, c, d);
    };

    // Slots of a point's vertex set: 0 fringe on the +normal side, 1 core +, 2 core -, 3 fringe -.
    // Thin lines share one centre vertex for both cores; without antialiasing fringes equal cores.
    struct Set {
        int s[4];
    };
    auto emit_side = [&](Set& set, int side, Vec2 p, Vec2 core, Vec2 fringe, uint32_t c) {
        // side +1 fills slots 0/1, -1 fills 2/3; `core` and `fringe` are offsets from p.
        const int core_slot = side > 0 ? 1 : 2, fringe_slot = side > 0 ? 0 : 3;
        if (thin) {
            set.s[core_slot] = -1;  // filled by the caller with the shared centre
        } else {
            set.s[core_slot] = vert(p + core, c);
        }
        set.s[fringe_slot] = _aa ? vert(p + fringe, transparent(c)) : set.s[core_slot];
    };
    auto fix_thin = [&](Set& set, int centre) {
        if (!thin) return;
        set.s[1] = set.s[2] = centre;
        if (!_aa) set.s[0] = set.s[3] = centre;
    };
    // A straight end: both sides along the segment's normal.
    auto end_set = [&](Vec2 p, Vec2 nrm, float h, uint32_t c) {
        Set set{};
        const int centre = thin ? vert(p, c) : -1;
        emit_side(set, +1, p, nrm * (h - aa), nrm * (h + aa), c);
        emit_side(set, -1, p, nrm * -(h - aa), nrm * -(h + aa), c);
        fix_thin(set, centre);
        return set;
    };

    auto dir_of = [](Vec2 nrm) { return Vec2{nrm.y, -nrm.x}; };  // inverse of Vec2::orthogonal
    // Segments are emitted as soon as both their end sets exist, so no set is stored beyond the
    // previous point's (and the first point's, for closing the line and for its cap).
    auto segment = [&](const Set& s, const Set& e) {
        if (_aa) {
            quad(s.s[0], s.s[1], e.s[1], e.s[0]);
            quad(s.s[2], s.s[3], e.s[3], e.s[2]);
        }
        if (!thin) quad(s.s[1], s.s[2], e.s[2], e.s[1]);
    };
    Set prev_out{}, first_in{}, first_out{}, last_in{};
    auto visit = [&](int i, const Set& in, const Set& out) {
        if (i == 0) {
            first_in = in;
            first_out = out;
        } else {
            segment(prev_out, in);
        }
        prev_out = out;
        last_in = in;
    };

    for (int i = 0; i < n; ++i) {
        const Vec2 p = _pts[i];
        const uint32_t c = col(i);
        const bool has_in = closed || i > 0, has_out = closed || i < n - 1;
        if (!has_in || !has_out) {
            const int seg = has_out ? i : i - 1;
            const Set set = end_set(p, _normals[seg], _halves[seg], c);
            visit(i, set, set);
            continue;
        }
        const int a = i > 0 ? i - 1 : segs - 1, b = i < segs ? i : 0;
        const Vec2 n0 = _normals[a], n1 = _normals[b];
        const float h0 = _halves[a], h1 = _halves[b];
        const float dt = n0.dot(n1), cr = n0.cross(n1);
        if (dt > 0.9999f) {
            const Set set = end_set(p, (n0 + n1).normalized(), 0.5f * (h0 + h1), c);
            visit(i, set, set);
            continue;
        }
        // The points at offsets h0 along n0 and h1 along n1 at once (the mitre), and the same for
        // unit offsets, which moves a mitre point out or in by one unit on both sides.
        Vec2 A, m;
        bool inner_ok = false;
        if (h0 == h1 && dt > -0.9999f) {
            // Equal widths (any transform without a squash): the plain mitre, scaled.
            const float inv = reciprocal(1.0f + dt);
            m = (n0 + n1) * inv;
            A = m * h0;
            // How far the mitre point lies along either segment: h |n0 x n1| / (1 + n0.n1) for both.
            const float along = h0 * std::fabs(cr) * inv;
            inner_ok = along <= _lengths[a] && along <= _lengths[b];
        } else if (std::fabs(cr) > 1e-6f) {
            const float inv = 1.0f / cr;
            A = Vec2{n1.y * h0 - n0.y * h1, n0.x * h1 - n1.x * h0} * inv;
            m = Vec2{n1.y - n0.y, n0.x - n1.x} * inv;
            // The inner mitre point must not run past either segment, or it pokes out on the far side.
            inner_ok = std::fabs(A.dot(dir_of(n0))) <= _lengths[a] && std::fabs(A.dot(dir_of(n1))) <= _lengths[b];
        }
        const bool mitre_ok = 1.0f + dt >= 2.0f / (MITER_LIMIT * MITER_LIMIT);
        if (mitre_ok && inner_ok) {
            Set set{};
            const int centre = thin ? vert(p, c) : -1;
            emit_side(set, +1, p, A - m * aa, A + m * aa, c);
            emit_side(set, -1, p, -(A - m * aa), -(A + m * aa), c);
            fix_thin(set, centre);
            visit(i, set, set);
            continue;
        }
        // Bevel: the outer side gets both segments' own edge points and a wedge between them.
        const int si = cr > 0.0f ? +1 : -1, so = -si;
        const float fs = static_cast<float>(si), fo = static_cast<float>(so);
        Set in{}, out{};
        const int centre = vert(p, c);
        if (inner_ok) {
            emit_side(in, si, p, (A - m * aa) * fs, (A + m * aa) * fs, c);
            const int cs = si > 0 ? 1 : 2, fsl = si > 0 ? 0 : 3;
            out.s[cs] = in.s[cs];
            out.s[fsl] = in.s[fsl];
        } else {
            emit_side(in, si, p, n0 * ((h0 - aa) * fs), n0 * ((h0 + aa) * fs), c);
            emit_side(out, si, p, n1 * ((h1 - aa) * fs), n1 * ((h1 + aa) * fs), c);
        }
        emit_side(in, so, p, n0 * ((h0 - aa) * fo), n0 * ((h0 + aa) * fo), c);
        emit_side(out, so, p, n1 * ((h1 - aa) * fo), n1 * ((h1 + aa) * fo), c);
        fix_thin(in, centre);
        fix_thin(out, centre);
        const int oc = so > 0 ? 1 : 2, of = so > 0 ? 0 : 3;
        // The wedge closes the outer gap from the point both segments' inner edges end at: the inner
        // mitre point when they share one, the centre when each ends square at the corner.
        const int hub = inner_ok && !thin ? in.s[si > 0 ? 1 : 2] : centre;
        if (!thin) tri(hub, in.s[oc], out.s[oc]);
        if (_aa) quad(in.s[oc], in.s[of], out.s[of], out.s[oc]);
        visit(i, in, out);
    }
    if (closed) segment(prev_out, first_in);

    if (_aa && !closed) {
        // Feathered ends: a strip one pixel long past each open end fading to nothing.
        auto cap = [&](const int* set, Vec2 outward) {
            int c[4];
            for (int k = 0; k < 4; ++k) {
                if (k > 0 && set[k] == set[k - 1]) {
                    c[k] = c[k - 1];
                    continue;
                }
                const Vertex& src = v0[set[k]];
                c[k] = vert(src.position + outward, transparent(src.color));
            }
            quad(c[0], c[1], set[1], set[0]);
            if (!thin) quad(c[1], c[2], set[2], set[1]);
            quad(c[2], c[3], set[3], set[2]);
        };
        cap(first_out.s, dir_of(_normals[0]) * (-2.0f * aa));
        cap(last_in.s, dir_of(_normals[segs - 1]) * (2.0f * aa));
    }

    _mesh->vertices.resize(vbase - rel + vc);
    _mesh->indices.resize(ic);
}


// ---------------------------------------------------------------------------------------------
// Style boxes

void Tessellator::rounded_contour(const Rect2& r, const float rx[4], const float ry[4], const int counts[4],
                                  std::vector<Vec2>& out) const {
    // Clockwise on screen from the top-left corner: each corner's quarter arc around its centre.
    const Vec2 centres[4] = {{r.left() + rx[0], r.top() + ry[0]},
                             {r.right() - rx[1], r.top() + ry[1]},
                             {r.right() - rx[2], r.bottom() - ry[2]},
                             {r.left() + rx[3], r.bottom() - ry[3]}};
    out.clear();
    for (int k = 0; k < 4; ++k) {
        const float a0 = PI + 0.5f * PI * static_cast<float>(k);
        const int count = counts[k];
        for (int i = 0; i < count; ++i) {
            const float a = count == 1 ? a0 + 0.25f * PI : a0 + 0.5f * PI * static_cast<float>(i) / (count - 1);
            out.push_back(_xf.xform(centres[k] + Vec2{std::cos(a) * rx[k], std::sin(a) * ry[k]}));
        }
    }
}

void Tessellator::ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, uint32_t outer_color,
                       uint32_t inner_color, bool fringe_out, bool fringe_in, float inner_shift) {
    const int n = static_cast<int>(outer.size());
    if (n < 3 || inner.size() != outer.size()) return;
    const float area = signed_area(outer.data(), n);
    if (!(std::fabs(area) > 1e-6f)) return;
    const float s = area > 0.0f ? 1.0f : -1.0f;
    // Vertex normals of a convex contour; zero-length edges (collapsed corners) borrow a neighbour's.
    auto normals = [&](const std::vector<Vec2>& c, std::vector<Vec2>& out) {
        std::vector<Vec2>& edge = _contour_b;
        edge.assign(n, Vec2{});
        int valid = -1;
        for (int i = 0; i < n; ++i) {
            const Vec2 d = c[(i + 1) % n] - c[i];
            if (d.length_squared() > SAME_POINT) {
                const Vec2 u = d.normalized();
                edge[i] = Vec2{u.y, -u.x} * s;
                valid = i;
            }
        }
        out.assign(n, Vec2{});
        if (valid < 0) return;
        Vec2 last = edge[valid];
        for (int i = 0; i < n; ++i) {
            if (edge[i].length_squared() == 0.0f) edge[i] = last;
            else last = edge[i];
        }
        for (int i = 0; i < n; ++i) out[i] = miter(edge[(i + n - 1) % n], edge[i], 4.0f);
    };
    std::vector<Vec2>& no = _local;
    std::vector<Vec2> ni;
    normals(outer, no);
    normals(inner, ni);
    const float aa = _aa ? FEATHER : 0.0f;
    fringe_out = fringe_out && _aa;
    fringe_in = fringe_in && _aa;
    const int per = 2 + (fringe_out ? 1 : 0) + (fringe_in ? 1 : 0);
    if (static_cast<size_t>(per) * n > Mesh::MAX_BATCH_VERTICES) return;
    const int base = static_cast<int>(_mesh->begin(nullptr, static_cast<size_t>(per) * n));
    for (int i = 0; i < n; ++i) {
        if (fringe_out) _mesh->vertices.push_back({outer[i] + no[i] * aa, transparent(outer_color), {}});
        _mesh->vertices.push_back({outer[i] - no[i] * (fringe_out ? aa : 0.0f), outer_color, {}});
        _mesh->vertices.push_back({inner[i] + ni[i] * (fringe_in ? aa : -inner_shift), inner_color, {}});
        if (fringe_in) _mesh->vertices.push_back({inner[i] - ni[i] * aa, transparent(inner_color), {}});
    }
    for (int i = 0; i < n; ++i) {
        const int a = base + per * i, b = base + per * ((i + 1) % n);
        for (int k = 0; k + 1 < per; ++k) {
            const auto u = [](int v) { return static_cast<uint16_t>(v); };
            _mesh->indices.append({u(a + k), u(b + k), u(b + k + 1), u(a + k), u(b + k + 1), u(a + k + 1)});
        }
    }
}

void Tessellator::style_box(const StyleBox& st, const Rect2& rect) {
    if (!(rect.size.x > 0.0f) || !(rect.size.y > 0.0f)) return;
    const bool saved_aa = _aa;
    _aa = _aa && st.anti_aliased;
    const float w = rect.size.x, h = rect.size.y;
    float r[4];
    for (int k = 0; k < 4; ++k) r[k] = std::max(0.0f, st.corner_radius[k]);
    // Radii that do not fit shrink together, as a rounded rectangle would.
    float fit = 1.0f;
    if (r[0] + r[1] > w) fit = std::min(fit, w / (r[0] + r[1]));
    if (r[3] + r[2] > w) fit = std::min(fit, w / (r[3] + r[2]));
    if (r[0] + r[3] > h) fit = std::min(fit, h / (r[0] + r[3]));
    if (r[1] + r[2] > h) fit = std::min(fit, h / (r[1] + r[2]));
    for (float& v : r) v *= fit;
    const float scale = std::max(std::sqrt(std::fabs(_det)), 1e-3f);
    auto corner_counts = [&](const float radii[4], int out[4]) {
        for (int k = 0; k < 4; ++k)
            out[k] = radii[k] * scale < 0.25f ? 1 : std::max(2, circle_segments(radii[k] * scale) / 4 + 1);
    };

    if (st.shadow_size > 0.0f && st.shadow_color.a > 0.0f) {
        const Rect2 sr{rect.position + st.shadow_offset, rect.size};
        float ro[4];
        for (int k = 0; k < 4; ++k) ro[k] = r[k] + st.shadow_size;
        int counts[4];
        corner_counts(ro, counts);
        rounded_contour(sr, r, r, counts, _contour_a);
        std::vector<Vec2> outer;
        rounded_contour(sr.grown(st.shadow_size), ro, ro, counts, outer);
        const uint32_t sc = pack(st.shadow_color);
        const bool aa = _aa;
        _aa = false;
        _pts.assign(_contour_a.data(), _contour_a.size());
        fill_screen(false, sc, true);
        ring(outer, _contour_a, transparent(sc), sc, false, false, 0.0f);
        _aa = aa;
    }

    const float* bw = st.border_width;
    const bool border = st.border_color.a > 0.0f && (bw[0] > 0 || bw[1] > 0 || bw[2] > 0 || bw[3] > 0);
    const bool center = st.draw_center && st.bg_color.a > 0.0f;
    int counts[4];
    corner_counts(r, counts);
    if (border) {
        const float l = std::max(0.0f, bw[0]), t = std::max(0.0f, bw[1]), rt = std::max(0.0f, bw[2]),
                    b = std::max(0.0f, bw[3]);
        const Rect2 inner{rect.position + Vec2{l, t}, rect.size - Vec2{l + rt, t + b}};
        std::vector<Vec2> outer;
        rounded_contour(rect, r, r, counts, outer);
        if (!(inner.size.x > 0.0f) || !(inner.size.y > 0.0f)) {
            _pts.assign(outer.data(), outer.size());
            fill_screen(false, pack(st.border_color), true);
            _aa = saved_aa;
            return;
        }
        const float irx[4] = {std::max(0.0f, r[0] - l), std::max(0.0f, r[1] - rt), std::max(0.0f, r[2] - rt),
                              std::max(0.0f, r[3] - l)};
        const float iry[4] = {std::max(0.0f, r[0] - t), std::max(0.0f, r[1] - t), std::max(0.0f, r[2] - b),
                              std::max(0.0f, r[3] - b)};
        rounded_contour(inner, irx, iry, counts, _contour_a);
        const uint32_t bc = pack(st.border_color);
        // Under a drawn centre the ring reaches half a pixel in, beneath the centre's own fringe.
        ring(outer, _contour_a, bc, bc, true, !center, center ? FEATHER : 0.0f);
        if (center) {
            _pts.assign(_contour_a.data(), _contour_a.size());
            fill_screen(false, pack(st.bg_color), true);
        }
    } else if (center) {
        rounded_contour(rect, r, r, counts, _contour_a);
        _pts.assign(_contour_a.data(), _contour_a.size());
        fill_screen(false, pack(st.bg_color), true);
    }
    _aa = saved_aa;
}

// ---------------------------------------------------------------------------------------------
// Textures and replay

void Tessellator::textured_quads(const Texture* texture, std::span<const TexturedQuad> quads) {
    if (texture == nullptr || quads.empty()) return;
    // Runs longer than a batch holds go in pieces.
    constexpr size_t CHUNK = Mesh::MAX_BATCH_VERTICES / 4;
    if (quads.size() > CHUNK) {
        for (size_t at = 0; at < quads.size(); at += CHUNK)
            textured_quads(texture, quads.subspan(at, std::min(CHUNK, quads.size() - at)));
        return;
    }
    const size_t vstart = _mesh->vertices.size();
    const int base = static_cast<int>(_mesh->begin(texture, 4 * quads.size()));
    _mesh->vertices.resize(vstart + 4 * quads.size());
    const size_t ib = _mesh->indices.size();
    _mesh->indices.resize(ib + 6 * quads.size());
    Vertex* v = _mesh->vertices.data() + vstart;
    uint16_t* idx = _mesh->indices.data() + ib;
    for (size_t q = 0; q < quads.size(); ++q) {
        const TexturedQuad& t = quads[q];
        const uint32_t c = pack(t.color);
        const Vec2 p = t.rect.position, e = t.rect.end();
        const Vec2 u0 = t.uv.position, u1 = t.uv.end();
        v[0] = {_xf.xform(p), c, u0};
        v[1] = {_xf.xform({e.x, p.y}), c, {u1.x, u0.y}};
        v[2] = {_xf.xform(e), c, u1};
        v[3] = {_xf.xform({p.x, e.y}), c, {u0.x, u1.y}};
        v += 4;
        const auto b = static_cast<uint16_t>(base + static_cast<int>(4 * q));
        idx[0] = b;
        idx[1] = static_cast<uint16_t>(b + 1);
        idx[2] = static_cast<uint16_t>(b + 2);
        idx[3] = b;
        idx[4] = static_cast<uint16_t>(b + 2);
        idx[5] = static_cast<uint16_t>(b + 3);
        idx += 6;
    }
}

void Tessellator::draw_list(const DrawList& list) {
    const Transform2D item = _xf;
    bool moved = false;
    using Op = DrawList::Op;
    for (const DrawList::Command& c : list.commands) {
        switch (c.op) {
            case Op::SET_TRANSFORM:
                set_transform(item * list.transforms[c.aux]);
                moved = true;
                break;
            case Op::POLYGON:
                if (c.per_vertex_colors)
                    fill_polygon(std::span(list.points.data() + c.first, c.count),
                                 std::span(list.colors.data() + c.color_first, c.count));
                else
                    fill_polygon(std::span(list.points.data() + c.first, c.count), c.color);
                break;
            case Op::POLYLINE:
                if (c.per_vertex_colors)
                    stroke_polyline(std::span(list.points.data() + c.first, c.count),
                                    std::span(list.colors.data() + c.color_first, c.count), c.width, c.closed);
                else
                    stroke_polyline(std::span(list.points.data() + c.first, c.count), c.color, c.width, c.closed);
                break;
            case Op::CIRCLE:
                fill_circle(list.points[c.first], c.width, c.color);
                break;
            case Op::STYLE_BOX:
                style_box(list.style_boxes[c.aux], list.rects[c.first]);
                break;
            case Op::TEXTURED_QUADS:
                textured_quads(list.textures[c.aux].get(), std::span(list.quads.data() + c.first, c.count));
                break;
        }
    }
    if (moved) set_transform(item);
}

}  // namespace khv::platform
