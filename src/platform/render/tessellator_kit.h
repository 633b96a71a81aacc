#pragma once

// What the tessellator's parts share: its tolerances, colour helpers, fast reciprocals and the small
// geometry of mitres, normals, areas and point tests. Internal to the tessellator's files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/render/mesh.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KHV_TESSELLATOR_SSE 1
#endif
// The widest loops also have a path of eight points at a time for processors with AVX2, chosen at
// run time (tessellator_avx2.cpp).
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KHV_TESSELLATOR_AVX2 1
#else
#define KHV_TESSELLATOR_AVX2 0
#endif

namespace khv::platform::tess {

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
// Edges i .. i + 3 of a ring (edge k runs from point k to k + 1, the points wrapped past the end):
// their first points' and last points' lanes, the edges and their inverse lengths.
struct EdgeLanes {
    __m128 x0, y0, x1, y1, dx, dy, l2, inv;
};

inline EdgeLanes edge_lanes(const Vec2* p, int i) {
    const __m128 a = _mm_loadu_ps(&p[i].x), b = _mm_loadu_ps(&p[i + 2].x);
    const __m128 c = _mm_loadu_ps(&p[i + 1].x), d = _mm_loadu_ps(&p[i + 3].x);
    EdgeLanes e;
    e.x0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    e.y0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    e.x1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0));
    e.y1 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1));
    e.dx = _mm_sub_ps(e.x1, e.x0);
    e.dy = _mm_sub_ps(e.y1, e.y0);
    e.l2 = _mm_add_ps(_mm_mul_ps(e.dx, e.dx), _mm_mul_ps(e.dy, e.dy));
    const __m128 r = _mm_rsqrt_ps(e.l2);
    e.inv = _mm_mul_ps(
        r, _mm_sub_ps(_mm_set1_ps(1.5f), _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), e.l2), _mm_mul_ps(r, r))));
    return e;
}

// The edges' unit normals (without the winding's sign) into slots i + 1 .. i + 4, as the fringe keeps them.
inline void store_edge_normals(const EdgeLanes& e, float* nx, float* ny, int i) {
    _mm_storeu_ps(nx + i + 1, _mm_mul_ps(e.dy, e.inv));
    _mm_storeu_ps(ny + i + 1, _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(e.dx, e.inv)));
}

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
        const __m128 qx = _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 2, 0, 0)),
                     qy = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 1, 1));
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

// Floats per lane of edge normals a fill keeps side by side (x lane, then y lane) for `n` points: slot
// 0 for the closing edge, slot k + 1 for edge k, and room for whole runs of eight past the end.
inline size_t normal_stride(int n) { return (static_cast<size_t>(n) + 16) & ~size_t{7}; }
// Points a fill's loops read past the last one: the first ones again (p[n + k] = p[k]).
constexpr int WRAP_POINTS = 9;

#if KHV_TESSELLATOR_AVX2
// Whether this processor runs the AVX2 paths (asked once, at start-up).
extern const bool HAS_AVX2;
// Whether the AVX2 paths are taken: HAS_AVX2, unless a test turns them off to hold the four-point
// paths against them. Set it only while nothing tessellates.
extern bool avx2_paths;

// What take_polygon_eight finds of a polygon on screen.
struct PolygonFacts {
    float area2;       // twice the signed area
    bool left, right;  // some turn, other than the two at the seam, turns that way (beyond rounding)
    Vec2 box_min, box_max;
    // The first point (from 1) that lies within Tessellator::THIN_TOLERANCE of the chord joining its
    // neighbours, looked for up to n - 2; n - 1 when none of these does.
    int thin_first;
};

// Puts the `n` (at least 8) points of a polygon through `xf` into `out` (room for n + 8 points),
// eight at a time, and measures it; false (facts undecided) when some point repeats its neighbour,
// the last point the first included, or is not a number. AVX2 only: check avx2_paths first.
bool take_polygon_eight(const Transform2D& xf, const Vec2* points, int n, Vec2* out, PolygonFacts& facts);

// What outline_normals_eight sums over a polygon.
struct OutlineSums {
    float area2;      // twice the signed area
    float perimeter;  // px
    float corners;    // tan(turn / 2) summed over the corners
};

// The unit normals (without the winding's sign) of the edges of polygon `p` (n points, WRAP_POINTS
// more wrapped around) into slots 1 .. n of the lanes nx and ny (normal_stride(n) floats each; slot 0
// gets the closing edge's again), eight edges at a time, with the sums. AVX2 only.
OutlineSums outline_normals_eight(const Vec2* p, int n, float* nx, float* ny);

// The fringe of polygon `p` (n points, WRAP_POINTS more wrapped around) eight points at a time, as
// Tessellator::fringe_vertices makes it: per point an inner and an outer, clear vertex along the mitre
// of its edges' normals (in the lanes nx, ny, made first unless `normals_known`) times `feather`,
// the point first moved out by `widen` along its mitre capped at `widen_cap` widths. Without `cols`
// vtx needs room for 2n + 14 vertices (those past 2n are left undefined). AVX2 only.
void fringe_vertices_eight(const Vec2* p, int n, float* nx, float* ny, bool normals_known, float feather,
                           float widen, float widen_cap, Vertex* vtx, uint32_t color, const uint32_t* cols);

// An ear the ear clipper tries: its corners (indices and points), edges (e0 from a to v, e1 from v to
// c, e2 from c to a) and the polygon's orientation sign.
struct Ear {
    int a, v, c;
    Vec2 pa, pv, pc, e0, e1, e2;
    float s;
};
// From lane `from` (a multiple of eight) of the reflex corners laid out side by side (x, y and index
// bits, `lanes` of each, a multiple of eight), the first eight lanes that hold a corner inside `ear`
// (inclusive of its edges, as point_in_triangle) other than the ear's own: returns where they start,
// with those lanes' bits in `inside`, or `lanes` when no lane does. AVX2 only.
size_t find_in_ear_eight(const float* rx, const float* ry, const float* rw, size_t from, size_t lanes,
                         const Ear& ear, unsigned& inside);

// Joints i .. last of a one-coloured stroke, eight at a time, each as stroke_mitred's four-at-a-time
// loop works it out, into the vertex sets from `sets` (four vertices a point); stops at a block with a
// nearly straight joint. Returns the next joint to do, or -1 when some joint needs a bevel. The
// points and normals are read from i - 1 to i + 7. AVX2 only (tessellator_stroke_avx2.cpp).
int mitre_joints_eight(const Vec2* pts, const Vec2* nrm, const float* len, int i, int last, float h,
                       uint32_t color, Vertex* sets);
// The indices of segments 1 .. n - 1 (n at least 9) of a mitred stroke, eight at a time. AVX2 only.
void stroke_indices_eight(uint16_t* idx, uint32_t first, int n);
// The normals (a quarter turn from the unit direction) and lengths of the `segs` (at least 8) segments
// from each point of `p` to the next, eight at a time, as stroke_screen's four-at-a-time pass finds
// them. AVX2 only.
void stroke_normals_eight(const Vec2* p, int segs, Vec2* nrm, float* len);
// Puts the `n` (at least 8) points of a line through `xf` into `out`, eight at a time; false
// (nothing decided) when some point repeats the one before or is not finite. AVX2 only.
bool take_points_eight(const Transform2D& xf, const Vec2* points, int n, Vec2* out);
#endif

inline bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float s) {
    // Inclusive of the edges: a vertex touching an ear's edge blocks it (keeps the ear clean).
    return s * (b - a).cross(p - a) >= 0.0f && s * (c - b).cross(p - b) >= 0.0f &&
           s * (a - c).cross(p - c) >= 0.0f;
}

}  // namespace khv::platform::tess
