// The tessellator's strokes: polylines with mitred or bevelled joins, thin lines and their fringes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

#ifdef KHV_TESSELLATOR_SSE
namespace {

// The indices of four consecutive segments of a mitred stroke from its first vertex set: each segment
// joins set k (vertices 4k .. 4k + 3) to set k + 1 with three quads, as stroke_mitred's `segment` does.
struct alignas(16) StrokeQuads {
    uint16_t v[9][8];
};
constexpr StrokeQuads stroke_quads() {
    constexpr int order[18] = {1, 0, 4, 1, 4, 5, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4};
    StrokeQuads q{};
    for (int at = 0; at < 72; ++at)
        q.v[at / 8][at % 8] = static_cast<uint16_t>(4 * (at / 18) + order[at % 18]);
    return q;
}
constexpr StrokeQuads STROKE_QUADS_TABLE = stroke_quads();
constexpr const uint16_t (&STROKE_QUADS)[9][8] = STROKE_QUADS_TABLE.v;

// The indices of an open end's cap: quads (cap k, cap k + 1, set slot k + 1, set slot k) for k = 0, 1,
// 2, slots holding the set's vertices 1, 0, 2, 3. Each is `offset` from the set's first vertex, or
// from the cap's first where `own` is all ones; six unused at the end.
struct alignas(16) CapQuads {
    uint16_t offset[3][8];
    uint16_t own[3][8];
};
constexpr CapQuads cap_quads() {
    constexpr int slot[4] = {1, 0, 2, 3};
    CapQuads q{};
    for (int k = 0; k < 3; ++k) {
        const int at = 6 * k;
        const int offsets[6] = {k, k + 1, slot[k + 1], k, slot[k + 1], slot[k]};
        const bool own[6] = {true, true, false, true, false, false};
        for (int j = 0; j < 6; ++j) {
            q.offset[(at + j) / 8][(at + j) % 8] = static_cast<uint16_t>(offsets[j]);
            q.own[(at + j) / 8][(at + j) % 8] = own[j] ? 0xFFFF : 0;
        }
    }
    return q;
}
constexpr CapQuads CAP_QUADS = cap_quads();

}  // namespace
#endif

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

bool Tessellator::stroke_mitred(bool per_point, bool closed, int n, int segs, float half, Vertex* v0,
                                size_t rel, uint16_t* idx) {
    // Every joint here is either nearly straight or a mitre that neither passes the limit nor runs
    // past a segment, so each point gets one set of four vertices (core and fringe on either side)
    // and each segment three quads between its ends' sets. Same vertices, in the same order, as the
    // general path below gives such a line; a bevel anywhere hands the line back to it.
    const float h = half, aa = FEATHER;
    const Vec2* __restrict pts = _pts.data();
    const Vec2* __restrict nrm = _normals.data();
    const float* __restrict len = _lengths.data();
    const uint32_t* cols = _cols.data();
    Vertex* __restrict v = v0 + rel;
    const float min_mitre = 2.0f / (MITER_LIMIT * MITER_LIMIT);
    const size_t col_step = per_point ? 1 : 0;
    auto put = [&](Vec2 p, Vec2 core, Vec2 fringe, uint32_t c) {
        const uint32_t clear = transparent(c);
        v[0] = {p + core, c, {}};
        v[1] = {p + fringe, clear, {}};
        v[2] = {p - core, c, {}};
        v[3] = {p - fringe, clear, {}};
        v += 4;
    };
    // An open end: both sides along its segment's normal.
    auto end = [&](int i, Vec2 e) { put(pts[i], e * (h - aa), e * (h + aa), cols[i * col_step]); };
    // A joint between segments with normals n0, n1 and lengths l0, l1; false when it needs a bevel.
    auto joint = [&](int i, Vec2 n0, Vec2 n1, float l0, float l1) {
        const float dt = n0.dot(n1);
        if (dt > 0.9999f) {
            const Vec2 e = (n0 + n1).normalized();
            const float hh = 0.5f * (h + h);
            put(pts[i], e * (hh - aa), e * (hh + aa), cols[i * col_step]);
            return true;
        }
        if (!(1.0f + dt >= min_mitre) || !(dt > -0.9999f)) return false;
        const float inv = reciprocal(1.0f + dt);
        const Vec2 m = (n0 + n1) * inv;
        const Vec2 a = m * h;
        const float along = h * std::fabs(n0.cross(n1)) * inv;
        if (!(along <= l0 && along <= l1)) return false;
        put(pts[i], a - m * aa, a + m * aa, cols[i * col_step]);
        return true;
    };
    // A ring's first point joins its closing segment to its first one; the joints after it each
    // join two segments, a ring's last point its last segment to the closing one.
    if (!closed)
        end(0, nrm[0]);
    else if (!joint(0, nrm[segs - 1], nrm[0], len[segs - 1], len[0]))
        return false;
    const int last = closed ? n - 1 : n - 2;
    int i = 1;
#ifdef KHV_TESSELLATOR_SSE
#if KHV_TESSELLATOR_AVX2
    if (!per_point && avx2_paths && last >= 8) {
        i = mitre_joints_eight(pts, nrm, len, i, last, h, cols[0], v0 + rel);
        if (i < 0) return false;
        v = v0 + rel + 4 * static_cast<size_t>(i);
    }
#endif
    if (!per_point && i <= last) {
        // Four joints at a time with the same arithmetic; a block with a straight joint in it goes
        // one by one. The last block ends at the last joint and works out again the sets of some
        // joints before it (running on past the end instead would read what the passes before
        // wrote moments ago in other pieces, which stalls the loads).
        const __m128 hv = _mm_set1_ps(h), aav = _mm_set1_ps(aa), one = _mm_set1_ps(1.0f),
                     two = _mm_set1_ps(2.0f);
        const __m128 straight_dot = _mm_set1_ps(0.9999f), reversed = _mm_set1_ps(-0.9999f),
                     least = _mm_set1_ps(min_mitre), sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
        const __m128 paint = _mm_castsi128_ps(
            _mm_setr_epi32(static_cast<int>(cols[0]), 0, static_cast<int>(transparent(cols[0])), 0));
        const __m128 paint_hi = _mm_movehl_ps(paint, paint);
        // One point's four vertices (x, y, colour, u, v each): core +, fringe +, core -, fringe -.
        auto put4 = [&](__m128 plus, __m128 minus) {
            float* at = &v[0].position.x;
            _mm_storeu_ps(at, _mm_movelh_ps(plus, paint));
            const __m128 t = _mm_shuffle_ps(plus, paint, _MM_SHUFFLE(3, 2, 3, 2));
            _mm_storeu_ps(at + 4, _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 1, 0, 3)));
            _mm_storeu_ps(at + 8, _mm_movelh_ps(zero, minus));
            const __m128 u = _mm_unpackhi_ps(minus, zero);
            _mm_storeu_ps(at + 12, _mm_shuffle_ps(paint, u, _MM_SHUFFLE(0, 1, 1, 0)));
            _mm_storeu_ps(at + 16, _mm_unpacklo_ps(_mm_movehl_ps(u, u), paint_hi));
            v += 4;
        };
        for (; i <= last; i += 4) {
            if (i + 3 > last) {
                if (last < 4) break;
                i = last - 3;
                v = v0 + rel + 4 * static_cast<size_t>(i);
            }
            const __m128 a0 = _mm_loadu_ps(&nrm[i - 1].x), a1 = _mm_loadu_ps(&nrm[i + 1].x);
            const __m128 b0 = _mm_loadu_ps(&nrm[i].x), b1 = _mm_loadu_ps(&nrm[i + 2].x);
            const __m128 n0x = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0)),
                         n0y = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 n1x = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0)),
                         n1y = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 dt = _mm_add_ps(_mm_mul_ps(n0x, n1x), _mm_mul_ps(n0y, n1y));
            if (_mm_movemask_ps(_mm_cmpgt_ps(dt, straight_dot)) != 0) {
                for (int k = i; k < i + 4; ++k)
                    if (!joint(k, nrm[k - 1], nrm[k], len[k - 1], len[k])) return false;
                continue;
            }
            const __m128 dt1 = _mm_add_ps(one, dt);
            if (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(dt1, least), _mm_cmpgt_ps(dt, reversed))) != 0xF)
                return false;
            __m128 inv = _mm_rcp_ps(dt1);
            inv = _mm_mul_ps(inv, _mm_sub_ps(two, _mm_mul_ps(dt1, inv)));
            const __m128 mx = _mm_mul_ps(_mm_add_ps(n0x, n1x), inv),
                         my = _mm_mul_ps(_mm_add_ps(n0y, n1y), inv);
            const __m128 cross = _mm_sub_ps(_mm_mul_ps(n0x, n1y), _mm_mul_ps(n0y, n1x));
            const __m128 along = _mm_mul_ps(_mm_mul_ps(hv, _mm_andnot_ps(sign, cross)), inv);
            const __m128 l0 = _mm_loadu_ps(len + i - 1), l1 = _mm_loadu_ps(len + i);
            if (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(along, l0), _mm_cmple_ps(along, l1))) != 0xF)
                return false;
            const __m128 ax = _mm_mul_ps(mx, hv), ay = _mm_mul_ps(my, hv);
            const __m128 ex = _mm_mul_ps(mx, aav), ey = _mm_mul_ps(my, aav);
            const __m128 cx = _mm_sub_ps(ax, ex), cy = _mm_sub_ps(ay, ey);  // core
            const __m128 fx = _mm_add_ps(ax, ex), fy = _mm_add_ps(ay, ey);  // fringe
            const __m128 q0 = _mm_loadu_ps(&pts[i].x), q1 = _mm_loadu_ps(&pts[i + 2].x);
            const __m128 px = _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0)),
                         py = _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1));
            // Per point (x, y) of core +, fringe +, core -, fringe -, two points to a register.
            const __m128 c_lo = _mm_unpacklo_ps(_mm_add_ps(px, cx), _mm_add_ps(py, cy)),
                         c_hi = _mm_unpackhi_ps(_mm_add_ps(px, cx), _mm_add_ps(py, cy));
            const __m128 f_lo = _mm_unpacklo_ps(_mm_add_ps(px, fx), _mm_add_ps(py, fy)),
                         f_hi = _mm_unpackhi_ps(_mm_add_ps(px, fx), _mm_add_ps(py, fy));
            const __m128 d_lo = _mm_unpacklo_ps(_mm_sub_ps(px, cx), _mm_sub_ps(py, cy)),
                         d_hi = _mm_unpackhi_ps(_mm_sub_ps(px, cx), _mm_sub_ps(py, cy));
            const __m128 g_lo = _mm_unpacklo_ps(_mm_sub_ps(px, fx), _mm_sub_ps(py, fy)),
                         g_hi = _mm_unpackhi_ps(_mm_sub_ps(px, fx), _mm_sub_ps(py, fy));
            put4(_mm_movelh_ps(c_lo, f_lo), _mm_movelh_ps(d_lo, g_lo));
            put4(_mm_movehl_ps(f_lo, c_lo), _mm_movehl_ps(g_lo, d_lo));
            put4(_mm_movelh_ps(c_hi, f_hi), _mm_movelh_ps(d_hi, g_hi));
            put4(_mm_movehl_ps(f_hi, c_hi), _mm_movehl_ps(g_hi, d_hi));
        }
    }
#endif
    for (; i <= last; ++i)
        if (!joint(i, nrm[i - 1], nrm[i], len[i - 1], len[i])) return false;
    if (!closed) end(n - 1, nrm[n - 2]);
    // Sets hold, in slot order (fringe +, core +, core -, fringe -), vertices 1, 0, 2, 3 of a point.
    auto segment = [&](uint32_t s, uint32_t e) {
        const uint16_t s0 = static_cast<uint16_t>(s + 1), s1 = static_cast<uint16_t>(s),
                       s2 = static_cast<uint16_t>(s + 2), s3 = static_cast<uint16_t>(s + 3);
        const uint16_t e0 = static_cast<uint16_t>(e + 1), e1 = static_cast<uint16_t>(e),
                       e2 = static_cast<uint16_t>(e + 2), e3 = static_cast<uint16_t>(e + 3);
        idx[0] = s0, idx[1] = s1, idx[2] = e1, idx[3] = s0, idx[4] = e1, idx[5] = e0;
        idx[6] = s2, idx[7] = s3, idx[8] = e3, idx[9] = s2, idx[10] = e3, idx[11] = e2;
        idx[12] = s1, idx[13] = s2, idx[14] = e2, idx[15] = s1, idx[16] = e2, idx[17] = e1;
        idx += 18;
    };
    const uint32_t first = static_cast<uint32_t>(rel);
    i = 1;
#ifdef KHV_TESSELLATOR_SSE
    // Four segments at a time: the same eighteen indices each, four vertices on from the last. The
    // last block ends at the last segment, writing some before it again. A line with a colour per
    // point goes one by one, which the tests hold this to.
#if KHV_TESSELLATOR_AVX2
    if (n >= 9 && !per_point && avx2_paths) {
        stroke_indices_eight(idx, first, n);
        i = n;
        idx += 18 * static_cast<size_t>(n - 1);
    }
#endif
    if (n >= 5 && !per_point && i < n) {
        uint16_t* const from = idx;
        __m128i quads[9];
        for (int r = 0; r < 9; ++r)
            quads[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(STROKE_QUADS[r]));
        for (; i < n; i += 4) {
            if (i + 4 > n) i = n - 4;
            const __m128i at = _mm_set1_epi16(static_cast<short>(first + 4 * (i - 1)));
            uint16_t* const to = from + 18 * static_cast<size_t>(i - 1);
            for (int r = 0; r < 9; ++r)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8 * r), _mm_add_epi16(quads[r], at));
        }
        idx = from + 18 * static_cast<size_t>(n - 1);
    }
#endif
    for (; i < n; ++i) segment(first + 4 * (i - 1), first + 4 * i);
    if (closed) {
        segment(first + 4 * (n - 1), first);
        return true;
    }
    // Feathered ends: a strip one pixel long past each open end fading to nothing: the end's set in
    // slot order moved out and made clear, and three quads back to the set.
    auto dir_of = [](Vec2 e) { return Vec2{e.y, -e.x}; };
    const Vec2 out_first = dir_of(nrm[0]) * (-2.0f * aa), out_last = dir_of(nrm[segs - 1]) * (2.0f * aa);
#ifdef KHV_TESSELLATOR_SSE
    if (!per_point) {
        const __m128i cap_idx[3] = {_mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.offset[0])),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.offset[1])),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.offset[2]))};
        const __m128i cap_own[3] = {_mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.own[0])),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.own[1])),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(CAP_QUADS.own[2]))};
        // The set is worked out again as `end` did (point i, normal e) rather than read back: it was
        // written moments ago in pieces that a whole vertex's load would have to wait for.
        auto cap = [&](uint32_t set, int i, Vec2 e, Vec2 outward) {
            const Vec2 p = pts[i], core = e * (h - aa), fringe = e * (h + aa);
            const __m128 pp = _mm_setr_ps(p.x, p.y, p.x, p.y),
                         o = _mm_setr_ps(outward.x, outward.y, outward.x, outward.y);
            // Slots fringe +, core + and core -, fringe -.
            const __m128 plus =
                _mm_add_ps(_mm_add_ps(pp, _mm_setr_ps(fringe.x, fringe.y, core.x, core.y)), o);
            const __m128 minus =
                _mm_add_ps(_mm_sub_ps(pp, _mm_setr_ps(core.x, core.y, fringe.x, fringe.y)), o);
            const __m128 clear =
                _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(transparent(cols[i * col_step])), 0, 0, 0));
            // Each vertex as (x, y, colour, 0), packed five registers to the four.
            const __m128i r0 = _mm_castps_si128(_mm_movelh_ps(plus, clear)),
                          r1 = _mm_castps_si128(_mm_shuffle_ps(plus, clear, _MM_SHUFFLE(1, 0, 3, 2))),
                          r2 = _mm_castps_si128(_mm_movelh_ps(minus, clear)),
                          r3 = _mm_castps_si128(_mm_shuffle_ps(minus, clear, _MM_SHUFFLE(1, 0, 3, 2)));
            const uint32_t c0 = static_cast<uint32_t>(v - v0);
            __m128i* at = reinterpret_cast<__m128i*>(&v->position.x);
            _mm_storeu_si128(at, r0);
            _mm_storeu_si128(at + 1, _mm_slli_si128(r1, 4));
            _mm_storeu_si128(at + 2, _mm_slli_si128(r2, 8));
            _mm_storeu_si128(at + 3, _mm_or_si128(_mm_srli_si128(r2, 8), _mm_slli_si128(r3, 12)));
            _mm_storeu_si128(at + 4, _mm_srli_si128(r3, 4));
            v += 4;
            // Twenty-four written, eighteen kept: what follows starts over the last six.
            const __m128i base = _mm_set1_epi16(static_cast<short>(set)),
                          step = _mm_set1_epi16(static_cast<short>(c0 - set));
            for (int r = 0; r < 3; ++r)
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(idx + 8 * r),
                    _mm_add_epi16(_mm_add_epi16(cap_idx[r], base), _mm_and_si128(cap_own[r], step)));
            idx += 18;
        };
        cap(first, 0, nrm[0], out_first);
        cap(first + 4 * (n - 1), n - 1, nrm[n - 2], out_last);
        return true;
    }
#endif
    // One vertex at a time from the sets as written: also what the faster caps above are held to.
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
    cap(first, out_first);
    cap(first + 4 * (n - 1), out_last);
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
    // Under a transform that scales every direction the same, every segment has this half width and
    // _halves is filled only when the general path below needs it.
    const float uniform_half = 0.5f * width * _uniform_scale;
    bool halves_known = false;
    float max_half = 0.0f;
#ifdef KHV_TESSELLATOR_SSE
    if (_uniform_scale > 0.0f && !per_point) {
        // Four segments at a time, the last block ending at the last segment (working some out
        // again), the same arithmetic as the one-by-one loop below: segment i runs to point i + 1,
        // or back to point 0 when closed.
        _pts.reserve(static_cast<size_t>(n) + 1);
        Vec2* p = _pts.data();
        if (closed) p[n] = p[0];
        const __m128 half = _mm_set1_ps(0.5f), three_halves = _mm_set1_ps(1.5f);
        Vec2* nrm = _normals.data();
        float* len = _lengths.data();
        int from = 0;
#if KHV_TESSELLATOR_AVX2
        if (avx2_paths && segs >= 8) {
            stroke_normals_eight(p, segs, nrm, len);
            from = segs;
        }
#endif
        for (int done = from; done < segs && segs >= 4; done += 4) {
            if (done + 4 > segs) done = segs - 4;
            const __m128 a = _mm_loadu_ps(&p[done].x), b = _mm_loadu_ps(&p[done + 2].x);
            const __m128 c = _mm_loadu_ps(&p[done + 1].x), d = _mm_loadu_ps(&p[done + 3].x);
            const __m128 dx = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(2, 0, 2, 0)),
                                         _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128 dy = _mm_sub_ps(_mm_shuffle_ps(c, d, _MM_SHUFFLE(3, 1, 3, 1)),
                                         _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            const __m128 l2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            __m128 inv = _mm_rsqrt_ps(l2);
            inv = _mm_mul_ps(
                inv, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(half, l2), inv), inv)));
            _mm_storeu_ps(len + done, _mm_mul_ps(l2, inv));
            // Normals (-u.y, u.x), interleaved back to pairs.
            const __m128 nx = _mm_sub_ps(_mm_setzero_ps(), _mm_mul_ps(dy, inv)), ny = _mm_mul_ps(dx, inv);
            _mm_storeu_ps(&nrm[done].x, _mm_unpacklo_ps(nx, ny));
            _mm_storeu_ps(&nrm[done + 2].x, _mm_unpackhi_ps(nx, ny));
        }
        for (int i = 0; i < segs && segs < 4; ++i) {
            const Vec2 d = p[i + 1] - p[i];
            const float inv = inv_sqrt(d.length_squared());
            _lengths[i] = d.length_squared() * inv;
            _normals[i] = {0.0f - d.y * inv, d.x * inv};
        }
        max_half = uniform_half;
    } else
#endif
    {
        _halves.resize(segs);
        halves_known = true;
        for (int i = 0; i < segs; ++i) {
            const Vec2 d = _pts[i + 1 < n ? i + 1 : 0] - _pts[i];
            const float inv = inv_sqrt(d.length_squared());
            const float len = d.length_squared() * inv;
            const Vec2 u = d * inv;
            _normals[i] = {0.0f - u.y, u.x};  // a quarter turn, as the four-at-a-time pass rounds it
            _lengths[i] = len;
            _halves[i] = half_width_on_screen(u, width);
            max_half = std::max(max_half, _halves[i]);
        }
    }
    // Thinner than a pixel: one pixel wide, faded by the width.
    float alpha = 1.0f;
    const bool thin = _aa && max_half < 0.5f;
    if (thin) alpha = std::max(0.0f, 2.0f * max_half);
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

    if (_aa && !thin && _uniform_scale > 0.0f &&
        stroke_mitred(per_point, closed, n, segs, uniform_half, v0, rel, i0 + ibase)) {
        _mesh->vertices.resize(vbase + 4 * static_cast<size_t>(n) + (closed ? 0 : 8));
        _mesh->indices.resize(ibase + 18 * static_cast<size_t>(segs) + (closed ? 0 : 36));
        return;
    }
    if (!halves_known) {
        _halves.resize(segs);
        std::fill(_halves.begin(), _halves.end(), uniform_half);
    }
    if (thin) std::fill(_halves.begin(), _halves.end(), 0.5f);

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
            inner_ok =
                std::fabs(A.dot(dir_of(n0))) <= _lengths[a] && std::fabs(A.dot(dir_of(n1))) <= _lengths[b];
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
        // The joint's own point, for a thin line's shared core or a wedge with no inner mitre point.
        const int centre = thin || !inner_ok ? vert(p, c) : -1;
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

}  // namespace khv::platform
