// The tessellator's style boxes: rounded contours, borders and soft shadows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/tessellator.h"
#include "platform/render/tessellator_kit.h"

namespace khv::platform {

using namespace tess;

// ---------------------------------------------------------------------------------------------
// Style boxes

void Tessellator::rounded_contour(const Rect2& r, const float rx[4], const float ry[4], const int counts[4],
                                  std::vector<Vec2>& out) const {
    // Clockwise on screen from the top-left corner: each corner's quarter arc around its centre.
    const Vec2 centres[4] = {{r.left() + rx[0], r.top() + ry[0]},
                             {r.right() - rx[1], r.top() + ry[1]},
                             {r.right() - rx[2], r.bottom() - ry[2]},
                             {r.left() + rx[3], r.bottom() - ry[3]}};
    // The total number of points is the sum of `counts`, whatever the radii, so two contours made
    // with the same counts can be paired index by index in ring().
    out.clear();
    for (int k = 0; k < 4; ++k) {
        // Angles grow clockwise because y points down: corner 0 sweeps from PI (its leftmost
        // point) to 1.5 PI (its topmost), and each next corner starts a quarter turn later.
        const float a0 = PI + 0.5f * PI * static_cast<float>(k);
        const int count = counts[k];
        for (int i = 0; i < count; ++i) {
            // A single point sits at the middle of the arc, which also avoids dividing by count -
            // 1 = 0. With count 4 the points lie 0, 30, 60 and 90 degrees into the quarter.
            const float a =
                count == 1 ? a0 + 0.25f * PI : a0 + 0.5f * PI * static_cast<float>(i) / (count - 1);
            out.push_back(_xf.xform(centres[k] + Vec2{std::cos(a) * rx[k], std::sin(a) * ry[k]}));
        }
    }
}

void Tessellator::ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, uint32_t outer_color,
                       uint32_t inner_color, bool fringe_out, bool fringe_in, float inner_shift) {
    const int n = static_cast<int>(outer.size());
    if (n < 3 || inner.size() != outer.size()) return;
    const float area = signed_area(outer.data(), n);
    // Written as a negated test so that a NaN area is turned away along with a flat contour.
    if (!(std::fabs(area) > 1e-6f)) return;
    const float s = area > 0.0f ? 1.0f : -1.0f;
    // Vertex normals of a convex contour; zero-length edges (collapsed corners) borrow a neighbour's.
    auto normals = [&](const std::vector<Vec2>& c, std::vector<Vec2>& out) {
        // Scratch space: neither contour passed to ring() may be _contour_b, nor _local, which
        // receives the outer normals.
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
        // Starting from the last valid edge lets collapsed edges at the front take their normal
        // from across the closing point.
        Vec2 last = edge[valid];
        for (int i = 0; i < n; ++i) {
            if (edge[i].length_squared() == 0.0f)
                edge[i] = last;
            else
                last = edge[i];
        }
        // Edge i runs from point i to i + 1, so point i lies between edges i - 1 and i.
        for (int i = 0; i < n; ++i) out[i] = miter(edge[(i + n - 1) % n], edge[i], 4.0f);
    };
    std::vector<Vec2>& no = _local;
    std::vector<Vec2> ni;
    normals(outer, no);
    normals(inner, ni);
    const float aa = _aa ? FEATHER : 0.0f;
    fringe_out = fringe_out && _aa;
    fringe_in = fringe_in && _aa;
    // Each contour point gets 2 to 4 vertices, ordered from the outside in; the index loop relies
    // on that order and on `per` being the same for all points.
    const int per = 2 + (fringe_out ? 1 : 0) + (fringe_in ? 1 : 0);
    if (static_cast<size_t>(per) * n > Mesh::MAX_BATCH_VERTICES) return;
    const int base = static_cast<int>(_mesh->begin(nullptr, static_cast<size_t>(per) * n));
    for (int i = 0; i < n; ++i) {
        if (fringe_out) _mesh->vertices.push_back({outer[i] + no[i] * aa, transparent(outer_color), {}});
        // With a fringe the solid edge steps in as far as the transparent one steps out, so the
        // fade is centred on the contour.
        _mesh->vertices.push_back({outer[i] - no[i] * (fringe_out ? aa : 0.0f), outer_color, {}});
        // The inner normals point out of the hole, into the band: adding aa makes room for the
        // inner fringe, while a positive inner_shift without one extends the band into the hole.
        _mesh->vertices.push_back({inner[i] + ni[i] * (fringe_in ? aa : -inner_shift), inner_color, {}});
        if (fringe_in) _mesh->vertices.push_back({inner[i] - ni[i] * aa, transparent(inner_color), {}});
    }
    for (int i = 0; i < n; ++i) {
        const int a = base + per * i, b = base + per * ((i + 1) % n);
        // Neighbouring vertex layers are joined by per - 1 quads at each point, so one fringe
        // gives two quads, or four triangles.
        for (int k = 0; k + 1 < per; ++k) {
            const auto u = [](int v) { return static_cast<uint16_t>(v); };
            _mesh->indices.append({u(a + k), u(b + k), u(b + k + 1), u(a + k), u(b + k + 1), u(a + k + 1)});
        }
    }
}

void Tessellator::style_box(const StyleBox& st, const Rect2& rect) {
    if (!(rect.size.x > 0.0f) || !(rect.size.y > 0.0f)) return;
    const bool saved_aa = _aa;
    // style_box changes the member itself, so each return below this line has to put saved_aa
    // back.
    _aa = _aa && st.anti_aliased;
    const float w = rect.size.x, h = rect.size.y;
    float r[4];
    for (int k = 0; k < 4; ++k) r[k] = std::max(0.0f, st.corner_radius[k]);
    // Radii that do not fit shrink together, as a rounded rectangle would.
    float fit = 1.0f;
    // One factor serves all four corners: on a width of 100, top radii 80 and 40 give 100 / 120,
    // shrinking them to about 66.7 and 33.3.
    if (r[0] + r[1] > w) fit = std::min(fit, w / (r[0] + r[1]));
    if (r[3] + r[2] > w) fit = std::min(fit, w / (r[3] + r[2]));
    if (r[0] + r[3] > h) fit = std::min(fit, h / (r[0] + r[3]));
    if (r[1] + r[2] > h) fit = std::min(fit, h / (r[1] + r[2]));
    for (float& v : r) v *= fit;
    // The square root of the determinant is the transform's mean linear scale, used to choose
    // corner detail by size on screen.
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
        // A corner below a quarter pixel gets one point. Larger ones get at least 12 / 4 + 1 = 4,
        // and 40 circle segments would give 11.
        for (int k = 0; k < 4; ++k)
            out[k] = radii[k] * scale < 0.25f
                         ? 1
                         : std::max(2, std::max(12, circle_segments(radii[k] * scale)) / 4 + 1);
    };

    if (st.shadow_size > 0.0f && st.shadow_color.a > 0.0f) {
        const Rect2 sr{rect.position + st.shadow_offset, rect.size};
        float ro[4];
        for (int k = 0; k < 4; ++k) ro[k] = r[k] + st.shadow_size;
        int counts[4];
        // Counts come from the larger outer radii and serve both contours; a square inner corner
        // then repeats its point, and the ring fans out from it.
        corner_counts(ro, counts);
        rounded_contour(sr, r, r, counts, _contour_a);
        std::vector<Vec2> outer;
        rounded_contour(sr.grown(st.shadow_size), ro, ro, counts, outer);
        const uint32_t sc = pack(st.shadow_color);
        const bool aa = _aa;
        // The shadow's fill and ring share _contour_a as their exact border, and the ring's colour
        // ramp makes the soft edge; a fringe on the fill would overlap the ring.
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
        // Borders that meet leave no interior: left and right widths of 6 on a box 10 wide give
        // -2, so the whole shape takes the border colour and no centre is drawn.
        if (!(inner.size.x > 0.0f) || !(inner.size.y > 0.0f)) {
            fill_contour(outer, pack(st.border_color));
            _aa = saved_aa;
            return;
        }
        // Taking each side's border off the radius keeps the arc's centre: radius 10 with left 4
        // and top 2 gives an inner ellipse of 6 by 8. A border wider than the radius leaves a
        // sharp inner corner.
        const float irx[4] = {std::max(0.0f, r[0] - l), std::max(0.0f, r[1] - rt), std::max(0.0f, r[2] - rt),
                              std::max(0.0f, r[3] - l)};
        const float iry[4] = {std::max(0.0f, r[0] - t), std::max(0.0f, r[1] - t), std::max(0.0f, r[2] - b),
                              std::max(0.0f, r[3] - b)};
        // The outer contour's counts are used again, even for inner radii of 0, because ring()
        // draws nothing when the sizes differ.
        rounded_contour(inner, irx, iry, counts, _contour_a);
        const uint32_t bc = pack(st.border_color);
        // Under a drawn centre the ring reaches half a pixel in, beneath the centre's own fringe.
        ring(outer, _contour_a, bc, bc, true, !center, center ? FEATHER : 0.0f);
        // Filled after the ring so that the centre's fringe blends over the border colour beneath
        // it.
        if (center) fill_contour(_contour_a, pack(st.bg_color));
    } else if (center) {
        rounded_contour(rect, r, r, counts, _contour_a);
        fill_contour(_contour_a, pack(st.bg_color));
    }
    _aa = saved_aa;
}

}  // namespace khv::platform
