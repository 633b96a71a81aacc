#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/render/draw_list.h"
#include "platform/render/mesh.h"
#include "platform/render/style_box.h"

namespace khv::platform {

class Texture;

// Turns drawing primitives into triangles in screen pixels, appended to a Mesh.
//
// Points are taken through the current transform (drawing frame to screen) first; every fringe is
// then built in screen pixels: filled shapes get a one-pixel feather (half inside the edge, half
// outside) whose alpha falls to 0, strokes get a feathered edge on both sides and at open ends.
// Polygons may be concave (ear clipping); the winding of the triangles follows the polygon's winding
// on screen. Colours are multiplied by the modulate colour.
class Tessellator {
public:
    // A mitre longer than this many half widths becomes a bevel.
    static constexpr float MITER_LIMIT = 2.0f;
    // Points of a line or of a convex outline that lie within this many screen pixels of the chord
    // joining the points kept around them carry no visible detail and are left out.
    static constexpr float THIN_TOLERANCE = 0.2f;

    explicit Tessellator(Mesh& mesh) : _mesh(&mesh) {}
    // Appends to another mesh from now on (a tessellator keeps its scratch space between frames).
    void set_mesh(Mesh& mesh) { _mesh = &mesh; }

    void set_transform(const Transform2D& transform);
    const Transform2D& transform() const { return _xf; }
    void set_modulate(Color modulate) { _modulate = modulate; }
    // Off: no fringes at all (hard, aliased edges), the bare shape only.
    void set_antialiased(bool on) { _aa = on; }
    // Off: every distinct point of a line or outline is kept, however little it adds on screen
    // (for comparisons). On, single-coloured lines and convex fills leave out the points that lie
    // within THIN_TOLERANCE of the chord around them.
    void set_thinning(bool on) { _thinning = on; }

    void fill_polygon(std::span<const Vec2> points, Color color);
    void fill_polygon(std::span<const Vec2> points, std::span<const Color> colors);
    void stroke_polyline(std::span<const Vec2> points, Color color, float width, bool closed);
    void stroke_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width,
                         bool closed);
    void fill_circle(Vec2 center, float radius, Color color);
    void style_box(const StyleBox& style, const Rect2& rect);
    void textured_quads(const Texture* texture, std::span<const TexturedQuad> quads);

    // Replays a recorded picture: its drawing transforms are taken relative to the current transform
    // (the item's transform to the screen), which is restored afterwards. A single-coloured fill
    // followed by an opaque closed outline of the same points, a pixel wide or more on screen, is
    // filled without a fringe: the outline covers its edge.
    void draw_list(const DrawList& list);

    // How many points a circle of this radius in screen pixels gets (at most 0.25 px from the true curve).
    static int circle_segments(float screen_radius);
    static constexpr int MIN_CIRCLE_SEGMENTS = 6;

private:
    // Takes points through the transform into _pts, merging repeats; false if any is not finite.
    bool take_points(std::span<const Vec2> points);
    // take_points one point at a time, merging repeats as it goes.
    bool take_points_one_by_one(std::span<const Vec2> points);
    // Leaves out of the first `n` screen points in _pts (a ring when `closed`) every run of points
    // that the chord between the points kept around it passes within THIN_TOLERANCE of, each lying
    // along the chord. `reach` (px) is how far from the points the shape's edges lie (a stroke's
    // half width): the chord turns them too. The first point stays, and an open line's last; a
    // ring keeps at least four or stays whole. Returns how many points are left, packed at the
    // front of _pts.
    // `from`, when known (> 0), is the first point that lies within THIN_TOLERANCE of the chord of its
    // neighbours, looked for up to n - 2 (n - 1 when none does); 0 to look for it here.
    int thin_screen_points(int n, bool closed, float reach, int from = 0);
    // Moves the outline of the convex polygon in _pts out until twice its area is about `area2`
    // again (what it had before thinning); keeps _area2 up to date.
    void widen_to_area(float area2);
    // widen_to_area for a fill that gets a fringe: leaves the edges' normals in _lanes for
    // fringe_vertices (_fringe_normals) and the move to it (_widen_out along mitres capped at
    // _widen_cap, the winding's sign folded in).
    void widen_with_fringe(float area2, float s);
    // The end of widen_with_fringe, from the thinned outline's twice area `a2`, perimeter and
    // tan(turn / 2) summed over its corners.
    void widen_by(float area2, float s, float a2, float around, float corners);
    void move_out_now();
    bool _fringe_normals = false;
    float _widen_out = 0.0f, _widen_cap = 1.0f;
    // Whether the polygon in _pts is broad enough (twice its area over its perimeter at least
    // MIN_THIN_RADIUS) for thinning to keep its look.
    bool wide_enough_to_thin() const;
    // Whether command `at` of `list` (a fill) is outlined by the next one as draw_list describes.
    bool outlined_next(const DrawList& list, size_t at) const;
    static constexpr float MIN_THIN_RADIUS = 1.0f;
    uint32_t pack(Color c) const {
        const Color m = c * _modulate;
        auto byte = [](float v) {
            return static_cast<uint32_t>((v <= 0.0f ? 0.0f : v >= 1.0f ? 1.0f : v) * 255.0f + 0.5f);
        };
        return byte(m.r) | (byte(m.g) << 8) | (byte(m.b) << 16) | (byte(m.a) << 24);
    }
    // Screen points in _pts (and packed colours in _cols when per_point): fill them.
    // `analysed`: take_polygon already measured the area and the turns.
    void fill_screen(bool per_point, uint32_t color, bool known_convex, bool analysed = false);
    // Like take_points, for a polygon: also sums its area and turn signs; false when it is not finite
    // or has fewer than three distinct points.
    bool take_polygon(std::span<const Vec2> points);
    // take_polygon for polygons without repeated points, several points at a time; false (and
    // nothing decided) when some point repeats its neighbour or is not finite. Sets _pts_ok.
    bool take_polygon_wide(std::span<const Vec2> points);
    bool _pts_ok = false;
    // The screen box of the polygon take_polygon last took, when its path measured one.
    bool _box_known = false;
    // What take_polygon found of where thinning could start (thin_screen_points' `from`).
    int _thin_first = 0;
    Vec2 _box_min, _box_max;
    // The end of both polygon paths: the two turns at the seam (into `close`, the edge from the last
    // point back to the first, and out of it into `first`) count whatever their size; keeps the area
    // and turns and returns whether the area is finite.
    bool keep_polygon_shape(float area2, bool left, bool right, Vec2 edge, Vec2 close, Vec2 first);
    void stroke_screen(bool per_point, float width, bool closed);
    // The fringe of the polygon in _pts (n points, no closing repeat): per point an inner vertex and
    // an outer, clear one along the mitre of its two edges' unit normals times `feather` (the
    // winding's sign folded in), written to vtx[2i] and vtx[2i + 1]. Without `cols` the pairs go four
    // or eight points at a time: vtx needs room for 2n + 14 vertices (those past 2n are left undefined).
    // `normals_known`: _lanes holds the edges' normals already; `widen`: see widen_with_fringe.
    void fringe_vertices(int n, float feather, Vertex* vtx, uint32_t color, const uint32_t* cols,
                         bool normals_known = false, float widen = 0.0f);
    // A stroke whose joints all mitre (or run straight), `half` px to either side, written from vertex
    // `rel` of the batch at v0 and index `idx`; false (having added nothing) when some joint needs a
    // bevel. Writes up to three segments' worth of vertices and indices past what it adds.
    bool stroke_mitred(bool per_point, bool closed, int n, int segs, float half, Vertex* v0, size_t rel,
                       uint16_t* idx);
    void triangulate(int n, float orientation, bool convex);
    float half_width_on_screen(Vec2 screen_dir, float width) const;
    // A ring between two contours of equal point counts (outer first), convex, screen space.
    void ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, uint32_t outer_color,
              uint32_t inner_color, bool fringe_out, bool fringe_in, float inner_shift);
    void rounded_contour(const Rect2& rect, const float radii_x[4], const float radii_y[4],
                         const int counts[4], std::vector<Vec2>& out) const;

    Mesh* _mesh;
    Transform2D _xf;
    Transform2D _inverse;
    float _det = 1.0f;
    float _uniform_scale = 1.0f;  // > 0 when the transform scales every direction the same
    float _max_scale = 1.0f;      // the transform's largest stretch
    Color _modulate{1, 1, 1, 1};
    bool _aa = true;
    bool _thinning = true;
    float _area2 = 0.0f;  // twice the signed area of the polygon in _pts
    bool _turn_left = false, _turn_right = false;

    // Scratch space kept between calls so a frame allocates nothing once warm.
    PodVector<Vec2> _pts;
    std::vector<Color> _colors;
    std::vector<uint32_t> _cols;
    PodVector<Vec2> _normals;
    PodVector<float> _lanes;  // fills: edge normals, four points at a time
    PodVector<float> _halves;
    PodVector<float> _lengths;
    std::vector<int> _tri;
    std::vector<int> _prev, _next, _reflex;
    PodVector<float> _reflex_lanes;  // the reflex corners' x, y and index bits, four at a time
    std::vector<uint8_t> _gone;
    std::vector<Vec2> _contour_a, _contour_b, _local;
};

}  // namespace khv::platform
