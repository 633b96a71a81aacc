#include "platform/render/tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/render/texture.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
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

#ifdef KHV_TESSELLATOR_SSE
// Puts `n` points through `xf` into `out`, two at a time; true when every result is finite.
inline bool transform_wide(const Transform2D& xf, const Vec2* points, int n, Vec2* out) {
    const __m128 xa = _mm_setr_ps(xf.x_axis.x, xf.x_axis.y, xf.x_axis.x, xf.x_axis.y);
    const __m128 ya = _mm_setr_ps(xf.y_axis.x, xf.y_axis.y, xf.y_axis.x, xf.y_axis.y);
    const __m128 o = _mm_setr_ps(xf.origin.x, xf.origin.y, xf.origin.x, xf.origin.y);
    const float* src = &points[0].x;
    const __m128 zero = _mm_setzero_ps();
    __m128 bad = zero;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 q = _mm_loadu_ps(src + 2 * i);  // x0 y0 x1 y1
        const __m128 qx = _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 2, 0, 0)), qy = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(xa, qx), _mm_mul_ps(ya, qy)), o);
        bad = _mm_add_ps(bad, _mm_mul_ps(t, zero));  // stays 0 unless something is not finite
        _mm_storeu_ps(&out[i].x, t);
    }
    bool finite = _mm_movemask_ps(_mm_cmpneq_ps(bad, zero)) == 0;
    for (; i < n; ++i) {
        out[i] = xf.xform(points[i]);
        finite &= std::isfinite(out[i].x) && std::isfinite(out[i].y);
    }
    return finite;
}
#endif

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
    _max_scale = _uniform_scale > 0.0f ? _uniform_scale : transform.max_scale();
}

int Tessellator::circle_segments(float screen_radius) {
    if (!(screen_radius > 0.0f)) return MIN_CIRCLE_SEGMENTS;
    constexpr float tolerance = 0.25f;
    if (screen_radius <= tolerance) return MIN_CIRCLE_SEGMENTS;
    const float step = 2.0f * std::acos(1.0f - tolerance / screen_radius);
    const int n = static_cast<int>(std::ceil(2.0f * PI / step));
    return std::clamp(n, MIN_CIRCLE_SEGMENTS, 512);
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
#ifdef KHV_TESSELLATOR_SSE
    if (points.size() >= 4) {
        // Two points at a time through the transform, then every pair of neighbours four at a time:
        // with no repeat and nothing infinite or not a number, nothing needs merging.
        const int n = static_cast<int>(points.size());
        _pts.reserve(points.size() + 4);
        _pts.resize(points.size());
        Vec2* p = _pts.data();
        const bool finite = transform_wide(_xf, points.data(), n, p);
        const __m128 same = _mm_set1_ps(SAME_POINT), zero = _mm_setzero_ps();
        __m128 repeats = finite ? zero : _mm_castsi128_ps(_mm_set1_epi32(-1));
        // The lanes past the end read the last point again; they are masked off below.
        p[n] = p[n + 1] = p[n + 2] = p[n + 3] = p[n - 1];
        for (int j = 0; j + 1 < n; j += 4) {
            // Pairs (j + k, j + k + 1) for the lanes k with j + k + 1 < n.
            const int valid = std::min(4, n - 1 - j);
            const __m128 live = _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(valid)));
            const __m128 a = _mm_loadu_ps(&p[j].x), b = _mm_loadu_ps(&p[j + 2].x);
            const __m128 c = _mm_loadu_ps(&p[j + 1].x), d = _mm_loadu_ps(&p[j + 3].x);
            const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128 l2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            repeats = _mm_or_ps(repeats, _mm_and_ps(live, _mm_cmpngt_ps(l2, same)));
        }
        if (_mm_movemask_ps(repeats) == 0) return true;
    }
#endif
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

#ifdef KHV_TESSELLATOR_SSE
bool Tessellator::take_polygon_wide(std::span<const Vec2> points) {
    // Four points at a time: transform them all, then look at every point's two edges at once. Any
    // repeat (or a point that is not finite) sends the polygon to the one-by-one path, which merges.
    const int n = static_cast<int>(points.size());
    _pts.reserve(points.size() + 8);
    _pts.resize(points.size());
    Vec2* p = _pts.data();
    // Points that are not finite are caught by the edge and area checks below.
    transform_wide(_xf, points.data(), n, p);
    for (int k = 0; k < 5; ++k) p[n + k] = p[k % n];  // wrap-around, past the end

    // Lanes j = i .. i + 3 for the points 1 .. n - 2; their previous and next points exist.
    const __m128 same = _mm_set1_ps(SAME_POINT), tol = _mm_set1_ps(25e-6f), zero = _mm_setzero_ps();
    __m128 repeats = zero, lefts = zero, rights = zero, area = zero;
    auto soa = [&](int at, __m128& x, __m128& y) {
        const __m128 a = _mm_loadu_ps(&p[at].x), b = _mm_loadu_ps(&p[at + 2].x);
        x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    };
    for (int j = 1; j <= n - 2; j += 4) {
        __m128 x0, y0, x1, y1, x2, y2;
        soa(j - 1, x0, y0);
        soa(j, x1, y1);
        soa(j + 1, x2, y2);
        const int valid = std::min(4, n - 1 - j);
        const __m128 live = _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(valid)));
        const __m128 ex = _mm_sub_ps(x1, x0), ey = _mm_sub_ps(y1, y0), fx = _mm_sub_ps(x2, x1), fy = _mm_sub_ps(y2, y1);
        const __m128 le = _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey));
        const __m128 lf = _mm_add_ps(_mm_mul_ps(fx, fx), _mm_mul_ps(fy, fy));
        // Not greater (a repeat, or not a number) in a live lane.
        repeats = _mm_or_ps(repeats, _mm_and_ps(live, _mm_or_ps(_mm_cmpngt_ps(le, same), _mm_cmpngt_ps(lf, same))));
        const __m128 turn = _mm_sub_ps(_mm_mul_ps(ex, fy), _mm_mul_ps(ey, fx));
        const __m128 real = _mm_and_ps(live, _mm_cmpgt_ps(_mm_mul_ps(turn, turn), _mm_mul_ps(tol, _mm_mul_ps(le, lf))));
        lefts = _mm_or_ps(lefts, _mm_and_ps(real, _mm_cmpgt_ps(turn, zero)));
        rights = _mm_or_ps(rights, _mm_and_ps(real, _mm_cmplt_ps(turn, zero)));
        area = _mm_add_ps(area, _mm_and_ps(live, _mm_sub_ps(_mm_mul_ps(x1, y2), _mm_mul_ps(y1, x2))));
    }
    const Vec2 close = p[0] - p[n - 1];
    if (_mm_movemask_ps(repeats) != 0 || !(close.length_squared() > SAME_POINT)) return false;
    alignas(16) float sums[4];
    _mm_store_ps(sums, area);
    const float area2 = sums[0] + sums[1] + sums[2] + sums[3] + p[0].cross(p[1]) + p[n - 1].cross(p[0]);
    _pts_ok = keep_polygon_shape(area2, _mm_movemask_ps(lefts) != 0, _mm_movemask_ps(rights) != 0,
                                 p[n - 1] - p[n - 2], close, p[1] - p[0]);
    return true;
}
#endif

bool Tessellator::take_polygon(std::span<const Vec2> points) {
#ifdef KHV_TESSELLATOR_SSE
    if (points.size() >= 8 && take_polygon_wide(points)) return _pts_ok;
#endif
    _pts.resize(points.size());
    Vec2* out = _pts.data();
    const float ax = _xf.x_axis.x, ay = _xf.x_axis.y, bx = _xf.y_axis.x, by = _xf.y_axis.y, ox = _xf.origin.x,
                oy = _xf.origin.y;
    // Transform, merge repeats, and sum twice the area and the signs of the turns on the way, so the
    // fill needs no second look at the points. A point that is not finite refuses the polygon
    // (it would otherwise pass for a repeat and be merged away).
    size_t n = 0;
    float area2 = 0.0f, bad = 0.0f;
    bool left = false, right = false;
    Vec2 last, edge;
    for (const Vec2& p : points) {
        const Vec2 s{ax * p.x + bx * p.y + ox, ay * p.x + by * p.y + oy};
        bad += s.x * 0.0f + s.y * 0.0f;  // stays 0 unless a coordinate is infinite or not a number
        const Vec2 d = s - last;
        if (n != 0 && !(d.length_squared() > SAME_POINT)) continue;
        if (n >= 2) {
            // Turns below about 0.3 degrees are rounding on dense outlines, not corners (compared
            // squared: |turn| > 5e-3 |edge| |d|).
            const float turn = edge.cross(d);
            const bool real = turn * turn > 25e-6f * edge.length_squared() * d.length_squared();
            left |= real & (turn > 0.0f);
            right |= real & (turn < 0.0f);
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
    if (n < 3 || bad != 0.0f) return false;
    area2 += out[n - 1].cross(out[0]);
    return keep_polygon_shape(area2, left, right, edge, out[0] - out[n - 1], out[1] - out[0]);
}

int Tessellator::thin_screen_points(int n, bool closed, float reach) {
    if (!_thinning || n < (closed ? 4 : 3)) return n;
    // Past this many points a chord is taken as it is: long straight runs stay linear in cost.
    constexpr int MAX_SPAN = 32;
    const float tol = THIN_TOLERANCE, tol2 = tol * tol;
    _pts.reserve(static_cast<size_t>(n) + 1);
    Vec2* p = _pts.data();
    // A ring runs on to its first point again.
    const int last = closed ? n : n - 1;
    if (closed) p[n] = p[0];
    // A point can only go when it lies near the chord of its two neighbours: up to the first such
    // point everything stays where it is, and outlines as fine as the tolerance cost one pass.
    int first = 1;
    for (; first < last; ++first) {
        const Vec2 c = p[first + 1] - p[first - 1], d = p[first] - p[first - 1];
        const float cr = c.cross(d);
        if (cr * cr <= tol2 * c.length_squared()) break;
    }
    if (first >= last) return n;
    const Vec2 saved[2] = {p[1], p[2]};
    // Squared inverse lengths of the segments (segment k ends at point k), for the stroke's sides.
    float* inv_seg = nullptr;
    if (reach > 0.0f) {
        _lanes.resize(static_cast<size_t>(last) + 1);
        inv_seg = _lanes.data();
        for (int k = first; k <= last; ++k) {
            const float s2 = (p[k] - p[k - 1]).length_squared();
            inv_seg[k] = s2 > 0.0f ? reciprocal(s2) : 0.0f;
        }
    }
    int kept = first;
    int a = first - 1;
    Vec2 anchor = p[a];
    for (int j = first + 1; j <= last;) {
        // Whether the chord from the anchor to point j can stand for the points between them.
        bool ok = j - a <= MAX_SPAN;
        if (ok) {
            const Vec2 c = p[j] - anchor;
            const float l2 = c.length_squared();
            ok = l2 > SAME_POINT;
            if (ok) {
                const float inv = inv_sqrt(l2);
                // Within the tolerance of the chord's ends too (along it, in units of its length).
                const float slack = tol * l2 * inv;
                float worst = 0.0f;
                for (int k = a + 1; k < j && ok; ++k) {
                    const Vec2 d = p[k] - anchor;
                    const float along = d.dot(c), cr = c.cross(d);
                    ok = along >= -slack && along <= l2 + slack && cr * cr <= tol2 * l2;
                    worst = std::max(worst, std::fabs(cr));
                }
                worst *= inv;
                if (ok && reach > 0.0f) {
                    // Each side of a stroke `reach` away moves off its old place by about
                    // reach (1 - cos a), a the angle between a segment and the chord; sin^2 a bounds it.
                    const float room = (tol - worst) * l2;
                    float turn = 0.0f;
                    for (int k = a + 1; k <= j; ++k) {
                        const float sc = (p[k] - p[k - 1]).cross(c);
                        turn = std::max(turn, sc * sc * inv_seg[k]);
                    }
                    ok = reach * turn <= room;
                    // An open end turns with its chord: its corners move by reach sin a.
                    if (ok && !closed && (a == 0 || j == last)) {
                        const int k = a == 0 ? 1 : j;
                        const float sc = (p[k] - p[k - 1]).cross(c);
                        ok = reach * reach * sc * sc * inv_seg[k] <= tol2 * l2;
                    }
                }
            }
        }
        if (ok) {
            ++j;
            continue;
        }
        a = j - 1;
        anchor = p[a];
        p[kept++] = anchor;
        j = a + 2;
    }
    if (!closed) {
        p[kept++] = p[n - 1];
        return kept;
    }
    // A ring thinned below four points is too small for its fringe to keep its ink (the mitres of a
    // triangle's corners reach far out): it stays as it was (only p[1] and p[2] were written).
    if (kept < 4) {
        p[1] = saved[0];
        p[2] = saved[1];
        return n;
    }
    return kept;
}

bool Tessellator::wide_enough_to_thin() const {
    // Twice the area over the perimeter is the radius for a disc; below a pixel the fringe's inner
    // side folds over and the ink follows the corners rather than the area. The box's half
    // perimeter stands in for the outline's (never shorter for a convex one).
    const int n = static_cast<int>(_pts.size());
    const Vec2* p = _pts.data();
    float l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
    for (int i = 1; i < n; ++i) {
        l = std::min(l, p[i].x);
        r = std::max(r, p[i].x);
        t = std::min(t, p[i].y);
        b = std::max(b, p[i].y);
    }
    return std::fabs(_area2) >= 2.0f * (r - l + b - t) * MIN_THIN_RADIUS;
}

void Tessellator::widen_to_area(float area2) {
    // The chords cut a little off every curve they stand for. The outline moves out along its
    // mitres by the lost area over the perimeter, the same distance everywhere: a thinned run
    // then lies within the tolerance inside its curve and the rest as far outside, where scaling
    // about a centre would push the far ends of long shapes out the most.
    const int n = static_cast<int>(_pts.size());
    Vec2* p = _pts.data();
    const float s = area2 > 0.0f ? 1.0f : -1.0f;
    float a2 = 0.0f, perimeter = 0.0f;
    _normals.resize(static_cast<size_t>(n));
    for (int i = 0, j = n - 1; i < n; j = i++) {
        a2 += p[j].cross(p[i]);
        const Vec2 d = p[i] - p[j];
        const float l2 = d.length_squared();
        perimeter += l2 * inv_sqrt(l2);
        _normals[static_cast<size_t>(j)] = unit_normal(p[j], p[i], s);  // edge j runs from point j to j + 1
    }
    _area2 = a2;
    if (!(a2 * area2 > 0.0f)) return;
    // Moved out by d, a convex polygon gains P d + d^2 (the sum of tan(turn / 2) over its corners).
    float corners = 0.0f;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 n0 = _normals[static_cast<size_t>(j)], n1 = _normals[static_cast<size_t>(i)];
        corners += std::fabs(n0.cross(n1)) / std::max(1.0f + n0.dot(n1), 1e-3f);
    }
    const float lost = 0.5f * (std::fabs(area2) - std::fabs(a2));
    const float out = 2.0f * lost / (perimeter + std::sqrt(perimeter * perimeter + 4.0f * corners * lost));
    if (!(out > 0.0f) || !(out <= THIN_TOLERANCE)) return;
    // A sharp corner's mitre reaches further than the edges move: never past the tolerance.
    const float cap = std::clamp(THIN_TOLERANCE / out, 1.0f, 4.0f);
    Vec2 before = _normals[static_cast<size_t>(n - 1)];
    for (int i = 0; i < n; ++i) {
        const Vec2 after = _normals[static_cast<size_t>(i)];
        p[i] = p[i] + miter(before, after, cap) * out;
        before = after;
    }
    _area2 = area2;
}

bool Tessellator::keep_polygon_shape(float area2, bool left, bool right, Vec2 edge, Vec2 close, Vec2 first) {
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
    // Only convex outlines are thinned: leaving out points of one keeps it convex, so no edge can
    // come to cross another.
    const bool convex = _area2 > 0.0f ? !_turn_right : !_turn_left;
    if (convex && wide_enough_to_thin()) {
        const int n = static_cast<int>(_pts.size());
        const int kept = thin_screen_points(n, true, 0.0f);
        if (kept < n) {
            _pts.resize(static_cast<size_t>(kept));
            widen_to_area(_area2);
        }
    }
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
    if (n < 12) {
        // So few corners cut off a visible share of a small disc: the polygon is widened until it
        // covers the disc's area (its corners then lie as far outside the circle as its edges inside).
        radius *= std::sqrt(2.0f * PI / (static_cast<float>(n) * std::sin(step)));
    }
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

void Tessellator::fringe_vertices(int n, float feather, Vertex* vtx, uint32_t color, const uint32_t* cols) {
    // Edge normals first (slot k holds edge k - 1, slot 0 the closing edge), then per point the
    // mitre of its two edges' normals, capped at four fringe widths, gives its inner and outer vertex.
    const size_t stride = (static_cast<size_t>(n) + 8) & ~size_t{3};
    _lanes.resize(2 * stride);
    float* nx = _lanes.data();
    float* ny = nx + stride;
    const uint32_t clear = transparent(color);
#ifdef KHV_TESSELLATOR_SSE
    // The points wrap around: edge k runs from point k to point k + 1 (mod n).
    _pts.reserve(static_cast<size_t>(n) + 5);
    Vec2* p = _pts.data();
    for (int k = 0; k < 5; ++k) p[n + k] = p[k % n];
    const __m128 half = _mm_set1_ps(0.5f), three_halves = _mm_set1_ps(1.5f), two = _mm_set1_ps(2.0f);
    for (int i = 0; i < n; i += 4) {
        const __m128 a = _mm_loadu_ps(&p[i].x), b = _mm_loadu_ps(&p[i + 2].x);
        const __m128 c = _mm_loadu_ps(&p[i + 1].x), d = _mm_loadu_ps(&p[i + 3].x);
        const __m128 x0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), y0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 x1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)), y1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 dx = _mm_sub_ps(x1, x0), dy = _mm_sub_ps(y1, y0);
        const __m128 l2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        __m128 r = _mm_rsqrt_ps(l2);
        r = _mm_mul_ps(r, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half, l2), _mm_mul_ps(r, r))));
        _mm_storeu_ps(nx + i + 1, _mm_mul_ps(dy, r));
        _mm_storeu_ps(ny + i + 1, _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(dx, r)));
    }
    nx[0] = nx[n];
    ny[0] = ny[n];
    const __m128 f = _mm_set1_ps(feather), sixteenth = _mm_set1_ps(1.0f / 16.0f), four = _mm_set1_ps(4.0f),
                 tiny = _mm_set1_ps(1e-6f);
    alignas(16) float in_x[4], in_y[4], out_x[4], out_y[4];
    for (int i = 0; i < n; i += 4) {
        const __m128 ax = _mm_loadu_ps(nx + i), ay = _mm_loadu_ps(ny + i);
        const __m128 bx = _mm_loadu_ps(nx + i + 1), by = _mm_loadu_ps(ny + i + 1);
        const __m128 hx = _mm_mul_ps(half, _mm_add_ps(ax, bx)), hy = _mm_mul_ps(half, _mm_add_ps(ay, by));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hy, hy));
        // |m| = 1 / |h| as m = h / |h|^2, capped at four: then m = 4 h / |h|.
        __m128 rc = _mm_rcp_ps(d2);
        rc = _mm_mul_ps(rc, _mm_sub_ps(two, _mm_mul_ps(d2, rc)));
        __m128 rs = _mm_rsqrt_ps(d2);
        rs = _mm_mul_ps(rs, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half, d2), _mm_mul_ps(rs, rs))));
        const __m128 long_mitre = _mm_cmplt_ps(d2, sixteenth);
        const __m128 scale = _mm_or_ps(_mm_andnot_ps(long_mitre, rc), _mm_and_ps(long_mitre, _mm_mul_ps(four, rs)));
        // A reversal (the normals cancel): no sensible mitre, use one side's normal.
        const __m128 reversal = _mm_cmplt_ps(d2, tiny);
        const __m128 mx = _mm_mul_ps(f, _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hx, scale)), _mm_and_ps(reversal, bx)));
        const __m128 my = _mm_mul_ps(f, _mm_or_ps(_mm_andnot_ps(reversal, _mm_mul_ps(hy, scale)), _mm_and_ps(reversal, by)));
        const __m128 a = _mm_loadu_ps(&p[i].x), b = _mm_loadu_ps(&p[i + 2].x);
        const __m128 px = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), py = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_store_ps(in_x, _mm_sub_ps(px, mx));
        _mm_store_ps(in_y, _mm_sub_ps(py, my));
        _mm_store_ps(out_x, _mm_add_ps(px, mx));
        _mm_store_ps(out_y, _mm_add_ps(py, my));
        const int lanes = std::min(4, n - i);
        Vertex* v = vtx + 2 * i;
        for (int k = 0; k < lanes; ++k) {
            const uint32_t c = cols ? cols[i + k] : color;
            v[2 * k] = {{in_x[k], in_y[k]}, c, {}};
            v[2 * k + 1] = {{out_x[k], out_y[k]}, cols ? transparent(c) : clear, {}};
        }
    }
#else
    const Vec2* p = _pts.data();
    for (int i = 0; i < n; ++i) {
        const Vec2 u = unit_normal(p[i], p[i + 1 < n ? i + 1 : 0], 1.0f);
        nx[i + 1] = u.x;
        ny[i + 1] = u.y;
    }
    nx[0] = nx[n];
    ny[0] = ny[n];
    for (int i = 0; i < n; ++i) {
        const Vec2 m = miter({nx[i], ny[i]}, {nx[i + 1], ny[i + 1]}, 4.0f) * feather;
        const uint32_t c = cols ? cols[i] : color;
        vtx[2 * i] = {p[i] - m, c, {}};
        vtx[2 * i + 1] = {p[i] + m, cols ? transparent(c) : clear, {}};
    }
#endif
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
    // outward normals, capped at four fringe widths.
    _mesh->vertices.resize(vstart + 2 * n);
    Vertex* vtx = _mesh->vertices.data() + vstart;
    fringe_vertices(n, FEATHER * s, vtx, color, cols);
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
    const int n = static_cast<int>(_pts.size());
    const float reach = std::max(0.5f * width * _max_scale, FEATHER);
    _pts.resize(static_cast<size_t>(thin_screen_points(n, closed, reach)));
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

bool Tessellator::stroke_mitred(bool per_point, bool closed, int n, int segs, Vertex* v0, size_t rel,
                                uint16_t* idx) {
    // Every joint here is either nearly straight or a mitre that neither passes the limit nor runs
    // past a segment, so each point gets one set of four vertices (core and fringe on either side)
    // and each segment three quads between its ends' sets. Same vertices, in the same order, as the
    // general path below gives such a line; a bevel anywhere hands the line back to it.
    const float h = _halves[0], aa = FEATHER;
    const Vec2* __restrict pts = _pts.data();
    const Vec2* __restrict nrm = _normals.data();
    const float* __restrict len = _lengths.data();
    const uint32_t* cols = _cols.data();
    Vertex* __restrict v = v0 + rel;
    const float min_mitre = 2.0f / (MITER_LIMIT * MITER_LIMIT);
    for (int i = 0; i < n; ++i) {
        const Vec2 p = pts[i];
        const uint32_t c = per_point ? cols[i] : cols[0];
        Vec2 core, fringe;
        if (!closed && (i == 0 || i == n - 1)) {
            const Vec2 e = nrm[i == 0 ? 0 : i - 1];
            core = e * (h - aa);
            fringe = e * (h + aa);
        } else {
            const Vec2 n0 = nrm[i > 0 ? i - 1 : segs - 1], n1 = nrm[i < segs ? i : 0];
            const float dt = n0.dot(n1);
            if (dt > 0.9999f) {
                const Vec2 e = (n0 + n1).normalized();
                const float hh = 0.5f * (h + h);
                core = e * (hh - aa);
                fringe = e * (hh + aa);
            } else {
                if (!(1.0f + dt >= min_mitre) || !(dt > -0.9999f)) return false;
                const float inv = reciprocal(1.0f + dt);
                const Vec2 m = (n0 + n1) * inv;
                const Vec2 a = m * h;
                const float along = h * std::fabs(n0.cross(n1)) * inv;
                if (!(along <= len[i > 0 ? i - 1 : segs - 1] && along <= len[i < segs ? i : 0])) return false;
                core = a - m * aa;
                fringe = a + m * aa;
            }
        }
        const uint32_t clear = transparent(c);
        v[0] = {p + core, c, {}};
        v[1] = {p + fringe, clear, {}};
        v[2] = {p - core, c, {}};
        v[3] = {p - fringe, clear, {}};
        v += 4;
    }
    // Sets hold, in slot order (fringe +, core +, core -, fringe -), vertices 1, 0, 2, 3 of a point.
    auto segment = [&](uint32_t s, uint32_t e) {
        const uint16_t s0 = static_cast<uint16_t>(s + 1), s1 = static_cast<uint16_t>(s), s2 = static_cast<uint16_t>(s + 2),
                       s3 = static_cast<uint16_t>(s + 3);
        const uint16_t e0 = static_cast<uint16_t>(e + 1), e1 = static_cast<uint16_t>(e), e2 = static_cast<uint16_t>(e + 2),
                       e3 = static_cast<uint16_t>(e + 3);
        idx[0] = s0, idx[1] = s1, idx[2] = e1, idx[3] = s0, idx[4] = e1, idx[5] = e0;
        idx[6] = s2, idx[7] = s3, idx[8] = e3, idx[9] = s2, idx[10] = e3, idx[11] = e2;
        idx[12] = s1, idx[13] = s2, idx[14] = e2, idx[15] = s1, idx[16] = e2, idx[17] = e1;
        idx += 18;
    };
    const uint32_t first = static_cast<uint32_t>(rel);
    for (int i = 1; i < n; ++i) segment(first + 4 * (i - 1), first + 4 * i);
    if (closed) {
        segment(first + 4 * (n - 1), first);
        return true;
    }
    // Feathered ends: a strip one pixel long past each open end fading to nothing.
    auto cap = [&](uint32_t set, Vec2 outward) {
        const uint32_t s[4] = {set + 1, set, set + 2, set + 3};
        const uint32_t c0 = static_cast<uint32_t>(v - v0);
        for (int k = 0; k < 4; ++k) {
            const Vertex& src = v0[s[k]];
            *v++ = {src.position + outward, transparent(src.color), {}};
        }
        for (int k = 0; k < 3; ++k) {
            const uint16_t a = static_cast<uint16_t>(c0 + k), b = static_cast<uint16_t>(c0 + k + 1),
                           sb = static_cast<uint16_t>(s[k + 1]), sa = static_cast<uint16_t>(s[k]);
            idx[0] = a, idx[1] = b, idx[2] = sb, idx[3] = a, idx[4] = sb, idx[5] = sa;
            idx += 6;
        }
    };
    auto dir_of = [](Vec2 e) { return Vec2{e.y, -e.x}; };
    cap(first, dir_of(nrm[0]) * (-2.0f * aa));
    cap(first + 4 * (n - 1), dir_of(nrm[segs - 1]) * (2.0f * aa));
    return true;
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
    int done = 0;
#ifdef KHV_TESSELLATOR_SSE
    if (_uniform_scale > 0.0f) {
        // Every segment has the same half width: four segments at a time, the same arithmetic as
        // the one-by-one loop below. Segment i runs to point i + 1, or back to point 0 when closed.
        _pts.reserve(static_cast<size_t>(n) + 4);
        Vec2* p = _pts.data();
        p[n] = p[0];
        const __m128 half = _mm_set1_ps(0.5f), three_halves = _mm_set1_ps(1.5f);
        Vec2* nrm = _normals.data();
        float* len = _lengths.data();
        for (; done + 4 <= segs; done += 4) {
            const __m128 a = _mm_loadu_ps(&p[done].x), b = _mm_loadu_ps(&p[done + 2].x);
            const __m128 c = _mm_loadu_ps(&p[done + 1].x), d = _mm_loadu_ps(&p[done + 3].x);
            const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128 l2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            __m128 inv = _mm_rsqrt_ps(l2);
            inv = _mm_mul_ps(inv, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(half, l2), inv), inv)));
            _mm_storeu_ps(len + done, _mm_mul_ps(l2, inv));
            // Normals (-u.y, u.x), interleaved back to pairs.
            const __m128 nx = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(dy, inv)), ny = _mm_mul_ps(dx, inv);
            _mm_storeu_ps(&nrm[done].x, _mm_unpacklo_ps(nx, ny));
            _mm_storeu_ps(&nrm[done + 2].x, _mm_unpackhi_ps(nx, ny));
        }
        const float h = 0.5f * width * _uniform_scale;
        for (int i = 0; i < done; ++i) _halves[i] = h;
        if (done > 0) max_half = h;
    }
#endif
    for (int i = done; i < segs; ++i) {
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

    if (_aa && !thin && _uniform_scale > 0.0f && stroke_mitred(per_point, closed, n, segs, v0, rel, i0 + ibase)) {
        _mesh->vertices.resize(vbase + 4 * static_cast<size_t>(n) + (closed ? 0 : 8));
        _mesh->indices.resize(ibase + 18 * static_cast<size_t>(segs) + (closed ? 0 : 36));
        return;
    }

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
    // Where two corners' arcs meet in the middle of a side (a pill, a disc) the contour holds the
    // meeting point twice; a fill's fringe takes its mitres from the edges, so a repeat would turn
    // one of them and cut a wedge out of the shape. Rings keep the repeats: they pair the points of
    // two contours one to one and give a collapsed edge its neighbour's normal.
    auto fill_contour = [&](const std::vector<Vec2>& contour, uint32_t color) {
        constexpr float REPEAT = 1e-4f;  // squared screen pixels
        _pts.clear();
        for (const Vec2& p : contour)
            if (_pts.size() == 0 || (p - _pts.back()).length_squared() > REPEAT) _pts.push_back(p);
        while (_pts.size() > 1 && (_pts.back() - _pts[0]).length_squared() <= REPEAT) _pts.pop_back();
        fill_screen(false, color, true);
    };
    auto corner_counts = [&](const float radii[4], int out[4]) {
        for (int k = 0; k < 4; ++k)
            out[k] = radii[k] * scale < 0.25f ? 1 : std::max(2, std::max(12, circle_segments(radii[k] * scale)) / 4 + 1);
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
        fill_contour(_contour_a, sc);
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
            fill_contour(outer, pack(st.border_color));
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
        if (center) fill_contour(_contour_a, pack(st.bg_color));
    } else if (center) {
        rounded_contour(rect, r, r, counts, _contour_a);
        fill_contour(_contour_a, pack(st.bg_color));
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

bool Tessellator::outlined_next(const DrawList& list, size_t at) const {
    // The stroke's opaque core spans at least the outline itself when it is a pixel wide or more in
    // every direction; where a fill's fringe would show, between the core and the stroke's own
    // fringe, it would change the colour by less than 1/16 of the contrast.
    if (!_aa || at + 1 >= list.commands.size()) return false;
    const DrawList::Command& fill = list.commands[at];
    const DrawList::Command& line = list.commands[at + 1];
    if (line.op != DrawList::Op::POLYLINE || !line.closed || line.per_vertex_colors || line.count != fill.count) return false;
    if ((pack(line.color) >> 24) != 255) return false;
    const float thinnest = std::fabs(_det) / std::max(_max_scale, 1e-6f);
    if (!(line.width * thinnest >= 1.0f)) return false;
    return std::memcmp(list.points.data() + fill.first, list.points.data() + line.first, fill.count * sizeof(Vec2)) == 0;
}

void Tessellator::draw_list(const DrawList& list) {
    const Transform2D item = _xf;
    bool moved = false;
    using Op = DrawList::Op;
    for (size_t at = 0; at < list.commands.size(); ++at) {
        const DrawList::Command& c = list.commands[at];
        switch (c.op) {
            case Op::SET_TRANSFORM:
                set_transform(item * list.transforms[c.aux]);
                moved = true;
                break;
            case Op::POLYGON:
                if (c.per_vertex_colors) {
                    fill_polygon(std::span(list.points.data() + c.first, c.count),
                                 std::span(list.colors.data() + c.color_first, c.count));
                } else if (outlined_next(list, at)) {
                    // Its edge lies under the outline drawn next: no fringe of its own.
                    _aa = false;
                    fill_polygon(std::span(list.points.data() + c.first, c.count), c.color);
                    _aa = true;
                } else {
                    fill_polygon(std::span(list.points.data() + c.first, c.count), c.color);
                }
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
