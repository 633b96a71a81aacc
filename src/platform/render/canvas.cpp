/*
 * Turns drawing calls into commands appended to a draw list. Commands refer by index to the list's
 * side arrays (points, colours, transforms, rects, quads, textures), so an index is read from the
 * array's size before the data is appended. Rectangles and lines go through the polygon and
 * polyline recorders, and a single textured rectangle through the quad recorder. Command order
 * matters: a transform applies to what is recorded after it, and two neighbouring commands may be
 * merged into one.
 */
#include "platform/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/texture.h"

namespace khv::platform {

using Op = DrawList::Op;

Canvas::Canvas(DrawList& list, const Transform2D& screen_transform)
    : _list(list), _screen(screen_transform) {}

void Canvas::set_transform(const Transform2D& transform) {
    _transform = transform;
    DrawList::Command c;
    c.op = Op::SET_TRANSFORM;
    c.aux = static_cast<uint32_t>(_list.transforms.size());
    _list.transforms.push_back(transform);
    // Two transforms in a row: the first one never applied to anything.
    if (!_list.commands.empty() && _list.commands.back().op == Op::SET_TRANSFORM) {
        // Only the command is replaced; the earlier matrix stays unused in `transforms`, so
        // indices remain valid. Two transforms stored at 0 and 1 in a row leave one command with
        // aux 1.
        _list.commands.back() = c;
        return;
    }
    _list.commands.push_back(c);
}

void Canvas::set_transform(Vec2 position, float rotation, Vec2 scale) {
    set_transform(Transform2D::from_parts(position, rotation, scale));
}

void Canvas::push_points(std::span<const Vec2> points) {
    _list.points.insert(_list.points.end(), points.begin(), points.end());
}

void Canvas::draw_polygon(std::span<const Vec2> points, Color color) {
    if (points.size() < 3) return;
    DrawList::Command c;
    c.op = Op::POLYGON;
    c.first = static_cast<uint32_t>(_list.points.size());
    c.count = static_cast<uint32_t>(points.size());
    c.color = color;
    push_points(points);
    _list.commands.push_back(c);
}

void Canvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (points.size() < 3 || colors.empty()) return;
    // A single colour is recorded as a uniform command, which stores nothing in the colour array.
    if (colors.size() == 1) return draw_polygon(points, colors[0]);
    DrawList::Command c;
    c.op = Op::POLYGON;
    c.first = static_cast<uint32_t>(_list.points.size());
    c.count = static_cast<uint32_t>(points.size());
    c.per_vertex_colors = true;
    c.color_first = static_cast<uint32_t>(_list.colors.size());
    push_points(points);
    // Stores exactly one colour per point: 5 points with colours A, B, C append A, B, C, C, C. An
    // empty span would make `size() - 1` wrap around, hence the check at the top.
    for (size_t i = 0; i < points.size(); ++i) _list.colors.push_back(colors[std::min(i, colors.size() - 1)]);
    _list.commands.push_back(c);
}

void Canvas::draw_circle(Vec2 center, float radius, Color color) {
    // The negated comparison also rejects a NaN radius, which `radius <= 0` would let through.
    if (!(radius > 0.0f)) return;
    DrawList::Command c;
    c.op = Op::CIRCLE;
    c.first = static_cast<uint32_t>(_list.points.size());
    c.count = 1;
    // A circle is one point, its centre, with the radius carried in the width field.
    c.width = radius;
    c.color = color;
    _list.points.push_back(center);
    _list.commands.push_back(c);
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    // The corners go around the rectangle, so neighbours in the array share an edge; the outline
    // needs `closed` to get its fourth side.
    const Vec2 corners[4] = {
        rect.position, {rect.right(), rect.top()}, rect.end(), {rect.left(), rect.bottom()}};
    if (filled)
        draw_polygon(std::span<const Vec2>(corners, 4), color);
    else
        draw_polyline(std::span<const Vec2>(corners, 4), color, width, true);
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color color, float width, bool closed) {
    if (points.size() < 2 || !(width > 0.0f)) return;
    DrawList::Command c;
    c.op = Op::POLYLINE;
    c.first = static_cast<uint32_t>(_list.points.size());
    c.count = static_cast<uint32_t>(points.size());
    // With two points, closing would only run back over the same segment, so the flag is dropped.
    c.closed = closed && points.size() > 2;
    c.width = width;
    c.color = color;
    push_points(points);
    _list.commands.push_back(c);
}

void Canvas::draw_polyline(std::span<const Vec2> points, std::span<const Color> colors, float width,
                           bool closed) {
    if (points.size() < 2 || colors.empty() || !(width > 0.0f)) return;
    if (colors.size() == 1) return draw_polyline(points, colors[0], width, closed);
    DrawList::Command c;
    c.op = Op::POLYLINE;
    c.first = static_cast<uint32_t>(_list.points.size());
    c.count = static_cast<uint32_t>(points.size());
    c.closed = closed && points.size() > 2;
    c.width = width;
    c.per_vertex_colors = true;
    c.color_first = static_cast<uint32_t>(_list.colors.size());
    push_points(points);
    // Pads with the last colour as the gradient polygon does, keeping colours and points the same
    // length.
    for (size_t i = 0; i < points.size(); ++i) _list.colors.push_back(colors[std::min(i, colors.size() - 1)]);
    _list.commands.push_back(c);
}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, float width) {
    const Vec2 points[2] = {from, to};
    draw_polyline(std::span<const Vec2>(points, 2), color, width, false);
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count,
                      Color color, float width) {
    if (point_count < 2 || !(radius > 0.0f) || !std::isfinite(start_angle) || !std::isfinite(end_angle))
        return;
    // The cap makes the steps coarser but does not shorten the arc, because the whole span is
    // divided by the capped count.
    point_count = std::min(point_count, 4096);
    const float span = end_angle - start_angle;
    // The small tolerance lets a span that falls just short of a turn through float rounding count
    // as full; `fabs` covers arcs drawn in either direction.
    const bool full = std::fabs(span) >= 2.0f * std::numbers::pi_v<float> - 1e-4f;
    // A full turn repeats its first point last; drop it and close the line instead of leaving a seam.
    const int count = full && point_count > 3 ? point_count - 1 : point_count;
    const uint32_t first = static_cast<uint32_t>(_list.points.size());
    for (int i = 0; i < count; ++i) {
        // Divides by `point_count - 1`, not `count`, so dropping the last point leaves the spacing
        // alone. From 0, a full turn with 5 points records 0, 90, 180 and 270 degrees; a half turn
        // with 5 records 0, 45, 90, 135 and 180.
        const float a = start_angle + span * static_cast<float>(i) / static_cast<float>(point_count - 1);
        _list.points.push_back(center + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    if (!(width > 0.0f)) {
        // The points are already in the list here, so they are taken back out; otherwise they
        // would stay without a command that uses them.
        _list.points.resize(first);
        return;
    }
    DrawList::Command c;
    c.op = Op::POLYLINE;
    c.first = first;
    c.count = static_cast<uint32_t>(count);
    c.closed = full && point_count > 3;
    c.width = width;
    c.color = color;
    _list.commands.push_back(c);
}

void Canvas::draw_style_box(const StyleBox& style, const Rect2& rect) {
    if (!(rect.size.x > 0.0f) || !(rect.size.y > 0.0f)) return;
    DrawList::Command c;
    c.op = Op::STYLE_BOX;
    c.aux = static_cast<uint32_t>(_list.style_boxes.size());
    // For a style box, `first` indexes `rects` rather than `points`, and `aux` indexes
    // `style_boxes`.
    c.first = static_cast<uint32_t>(_list.rects.size());
    _list.style_boxes.push_back(style);
    _list.rects.push_back(rect);
    _list.commands.push_back(c);
}

void Canvas::draw_texture_rect(std::shared_ptr<const Texture> texture, const Rect2& rect, Color modulate,
                               const Rect2& uv) {
    // The span may point at this local because the quad is copied into the list before the call
    // returns.
    const TexturedQuad quad{rect, uv, modulate};
    draw_textured_quads(std::move(texture), std::span<const TexturedQuad>(&quad, 1));
}

void Canvas::draw_textured_quads(std::shared_ptr<const Texture> texture,
                                 std::span<const TexturedQuad> quads) {
    if (!texture || quads.empty()) return;
    // Runs of the same texture (a line of text drawn glyph by glyph) merge into one command.
    if (!_list.commands.empty() && _list.commands.back().op == Op::TEXTURED_QUADS &&
        _list.textures[_list.commands.back().aux] == texture) {
        // Extending the last command works because its quads are the tail of `quads`, so its range
        // stays contiguous: 3 quads followed by 2 become one command with count 5. A transform set
        // in between ends the run, so quads keep the transform they were drawn under.
        _list.quads.insert(_list.quads.end(), quads.begin(), quads.end());
        _list.commands.back().count += static_cast<uint32_t>(quads.size());
        return;
    }
    DrawList::Command c;
    c.op = Op::TEXTURED_QUADS;
    c.first = static_cast<uint32_t>(_list.quads.size());
    c.count = static_cast<uint32_t>(quads.size());
    c.aux = static_cast<uint32_t>(_list.textures.size());
    // The list shares ownership, so the texture stays alive while the recording holds it.
    _list.textures.push_back(std::move(texture));
    _list.quads.insert(_list.quads.end(), quads.begin(), quads.end());
    _list.commands.push_back(c);
}

}  // namespace khv::platform
