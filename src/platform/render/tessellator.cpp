/*
 * Replays a recorded list of drawing commands as triangles appended to a mesh. The current
 * transform, with the determinant, inverse and scales derived from it, is shared state that the
 * drawing calls read, so it has to be set before anything is drawn. The replay walks the commands
 * in order, changing the transform or passing stored points, colours and quads to the matching
 * drawing method. It looks one command ahead to see whether a fill can go without its fringe.
 */
#include "platform/render/tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/tessellator_kit.h"
#include "platform/render/texture.h"

namespace khv::platform {

using namespace tess;

// The derived values must change together with the matrix. The two axes count as a uniform scale
// when they are perpendicular and equally long, within a tolerance relative to the larger squared
// length, so rotations and mirrorings qualify too. A zero in _uniform_scale sends stroke widths
// down the direction-dependent path.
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
    // Written as a negation so that NaN also takes this exit.
    if (!(screen_radius > 0.0f)) return MIN_CIRCLE_SEGMENTS;
    constexpr float tolerance = 0.25f;
    // Below half the tolerance the acos argument would drop under -1 and give NaN.
    if (screen_radius <= tolerance) return MIN_CIRCLE_SEGMENTS;
    // A chord spanning the angle step strays from the arc by r * (1 - cos(step / 2)); this solves
    // for a stray of 0.25 px. A radius of 100 gives a step of about 0.1415, hence 45 segments.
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
    // With x scaled by 2 and y by 1, a width of 4 gives 2 px for a horizontal line (0.5 * 4 * 2 *
    // 0.5) and 4 px for a vertical one.
    return 0.5f * width * std::fabs(_det) * local_len;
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
    // Indices count from the base that begin returns, while vstart is the position in the whole
    // vertex array.
    const int base = static_cast<int>(_mesh->begin(texture, 4 * quads.size()));
    _mesh->vertices.resize(vstart + 4 * quads.size());
    const size_t ib = _mesh->indices.size();
    _mesh->indices.resize(ib + 6 * quads.size());
    // Taken after both resizes, which may move the storage.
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
        // Two triangles share the diagonal from corner 0 to corner 2: with b = 16 they are 16, 17,
        // 18 and 16, 18, 19.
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
    if (line.op != DrawList::Op::POLYLINE || !line.closed || line.per_vertex_colors ||
        line.count != fill.count)
        return false;
    // Tested after modulation, since a translucent modulate colour would let the fill's bare edge
    // show through.
    if ((pack(line.color) >> 24) != 255) return false;
    // The determinant's size is the largest stretch times the smallest, so this is the smallest:
    // scales of 4 and 0.5 give 2 / 4 = 0.5, and a line must then be 2 units wide to pass.
    const float thinnest = std::fabs(_det) / std::max(_max_scale, 1e-6f);
    if (!(line.width * thinnest >= 1.0f)) return false;
    // The equal counts checked above keep both ranges the same length. A bitwise mismatch merely
    // keeps the fringe.
    return std::memcmp(list.points.data() + fill.first, list.points.data() + line.first,
                       fill.count * sizeof(Vec2)) == 0;
}

void Tessellator::draw_list(const DrawList& list) {
    // A copy, because set_transform overwrites _xf during the replay.
    const Transform2D item = _xf;
    bool moved = false;
    using Op = DrawList::Op;
    for (size_t at = 0; at < list.commands.size(); ++at) {
        const DrawList::Command& c = list.commands[at];
        switch (c.op) {
            case Op::SET_TRANSFORM:
                // Built from the item's transform, so a recorded transform replaces the previous
                // one instead of adding to it.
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
                    // Restoring to true is correct because outlined_next returns false whenever
                    // _aa is off.
                    _aa = true;
                } else {
                    fill_polygon(std::span(list.points.data() + c.first, c.count), c.color);
                }
                break;
            case Op::POLYLINE:
                if (c.per_vertex_colors)
                    stroke_polyline(std::span(list.points.data() + c.first, c.count),
                                    std::span(list.colors.data() + c.color_first, c.count), c.width,
                                    c.closed);
                else
                    stroke_polyline(std::span(list.points.data() + c.first, c.count), c.color, c.width,
                                    c.closed);
                break;
            case Op::CIRCLE:
                // For a circle the command's width field carries the radius.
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
