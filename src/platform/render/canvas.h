#pragma once

#include <initializer_list>
#include <memory>
#include <span>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/render/draw_list.h"
#include "platform/render/style_box.h"

namespace khv::platform {

class Texture;

// The drawing surface handed to a canvas item's `_draw`. Every call records into the item's draw
// list, in the drawing frame: the item's own coordinates (pixels, x right, y down) mapped through the
// drawing transform set by `set_transform` until `reset_transform`.
//
// What is recorded is tessellated every frame at the item's transform to the screen, so lines and
// edges are antialiased in screen pixels (about one pixel of feather) whatever the item's scale, the
// drawing transform or the camera's zoom. Widths are in drawing-frame units; a line thinner than one
// screen pixel is drawn one pixel wide and fades by its width instead.
//
// Point and colour spans are copied at the call; the caller keeps ownership. Nothing here fails:
// degenerate input (too few points, zero length, zero area) draws nothing.
class Canvas {
public:
    // Records into `list` (which it does not clear). `screen_transform` is the item's transform to
    // the screen at recording time (see screen_transform()).
    explicit Canvas(DrawList& list, const Transform2D& screen_transform = {});

    // --- Drawing transform ---
    // Maps the coordinates of the calls that follow (relative to the item, not to the previous one).
    void set_transform(const Transform2D& transform);
    // Scale, then rotate (radians), then translate.
    void set_transform(Vec2 position, float rotation = 0.0f, Vec2 scale = {1.0f, 1.0f});
    void reset_transform() { set_transform(Transform2D{}); }
    const Transform2D& transform() const { return _transform; }
    // The item's transform to the screen when recording started, times the drawing transform: how large
    // one drawing unit is on screen now. A hint for choosing detail (glyph sizes); the item may move
    // later without redrawing, so never bake it into geometry.
    Transform2D screen_transform() const { return _screen * _transform; }

    // --- Filled shapes ---
    // A simple polygon (convex or concave, either winding; the last point need not repeat the first).
    void draw_polygon(std::span<const Vec2> points, Color color);
    void draw_polygon(std::initializer_list<Vec2> points, Color color) {
        draw_polygon(std::span(points.begin(), points.size()), color);
    }
    // One colour per point, blended across the inside (a gradient). Extra or missing colours: the
    // last colour repeats; no colours draws nothing.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors);
    void draw_colored_polygon(std::span<const Vec2> points, Color color) { draw_polygon(points, color); }
    void draw_circle(Vec2 center, float radius, Color color);
    // Filled, or outlined with `width` (centred on the rectangle's edge, mitred corners).
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);

    // --- Lines ---
    // A polyline through `points`; `closed` joins the last point back to the first. Corners are mitred;
    // corners sharper than about 120 degrees are bevelled so they neither crack nor spike.
    void draw_polyline(std::span<const Vec2> points, Color color, float width = 1.0f, bool closed = false);
    void draw_polyline(std::initializer_list<Vec2> points, Color color, float width = 1.0f,
                       bool closed = false) {
        draw_polyline(std::span(points.begin(), points.size()), color, width, closed);
    }
    // One colour per point, blended along the line.
    void draw_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width = 1.0f,
                       bool closed = false);
    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f);
    // An arc of `point_count` points (at least 2) at equal angles from `start_angle` to `end_angle`
    // (radians, growing from +x toward +y, clockwise on screen). A full turn or more is drawn closed.
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                  float width = 1.0f);

    // --- Boxes and pictures ---
    void draw_style_box(const StyleBox& style, const Rect2& rect);
    // `texture` stretched over `rect`, multiplied by `modulate`; `uv` picks a part (normalised).
    void draw_texture_rect(std::shared_ptr<const Texture> texture, const Rect2& rect,
                           Color modulate = {1, 1, 1, 1}, const Rect2& uv = {0, 0, 1, 1});
    // Many quads of one texture in one go (glyph runs). Drawn without an extra fringe: the texture's
    // own alpha carries the antialiasing.
    void draw_textured_quads(std::shared_ptr<const Texture> texture, std::span<const TexturedQuad> quads);

    DrawList& list() { return _list; }

private:
    void push_points(std::span<const Vec2> points);

    DrawList& _list;
    Transform2D _screen;
    Transform2D _transform;
};

}  // namespace khv::platform
