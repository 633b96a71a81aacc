#include "platform/render/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas_item.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/tessellator.h"
#include "platform/render/viewport.h"

namespace khv::platform {

CanvasRenderer::CanvasRenderer() = default;
CanvasRenderer::~CanvasRenderer() = default;
namespace {

Vertex lerp_vertex(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = a.position.lerp(b.position, t);
    v.uv = a.uv.lerp(b.uv, t);
    uint32_t color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a.color >> shift) & 0xFF), cb = static_cast<float>((b.color >> shift) & 0xFF);
        const auto c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
        color |= std::min<uint32_t>(c, 255u) << shift;
    }
    v.color = color;
    return v;
}

}  // namespace

namespace {

// Cuts one triangle to `clip` with each edge in turn; what is left (up to 7 corners) is in `poly`.
void clip_triangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect2& clip, std::vector<Vertex>& poly,
                   std::vector<Vertex>& next) {
    poly = {a, b, c};
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const Vertex& v) {
            switch (edge) {
                case 0: return v.position.x >= clip.left();
                case 1: return v.position.x <= clip.right();
                case 2: return v.position.y >= clip.top();
                default: return v.position.y <= clip.bottom();
            }
        };
        auto cut = [&](const Vertex& p, const Vertex& q) {
            float t;
            switch (edge) {
                case 0: t = (clip.left() - p.position.x) / (q.position.x - p.position.x); break;
                case 1: t = (clip.right() - p.position.x) / (q.position.x - p.position.x); break;
                case 2: t = (clip.top() - p.position.y) / (q.position.y - p.position.y); break;
                default: t = (clip.bottom() - p.position.y) / (q.position.y - p.position.y); break;
            }
            return lerp_vertex(p, q, t);
        };
        next.clear();
        for (size_t k = 0; k < poly.size(); ++k) {
            const Vertex& cur = poly[k];
            const Vertex& prev = poly[(k + poly.size() - 1) % poly.size()];
            const bool cin = inside(cur), pin = inside(prev);
            if (cin) {
                if (!pin) next.push_back(cut(prev, cur));
                next.push_back(cur);
            } else if (pin) {
                next.push_back(cut(prev, cur));
            }
        }
        poly.swap(next);
    }
}

}  // namespace

void clip_triangles(Mesh& mesh, const MeshMark& mark, const Rect2& clip) {
    // Take the triangles added since the mark out as whole vertices with their textures, put the
    // mesh back to the mark, and add back what lies inside the clip.
    struct Triangle {
        const Texture* texture;
        Vertex v[3];
    };
    mesh.close_batch();
    std::vector<Triangle> triangles;
    triangles.reserve((mesh.indices.size() - mark.indices) / 3);
    size_t batch = mark.batches > 0 ? mark.batches - 1 : 0;
    for (size_t i = mark.indices; i + 2 < mesh.indices.size(); i += 3) {
        while (batch + 1 < mesh.batches.size() && mesh.batches[batch + 1].index_start <= i) ++batch;
        const MeshBatch& b = mesh.batches[batch];
        Triangle t{b.texture, {mesh.vertices[b.vertex_start + mesh.indices[i]], mesh.vertices[b.vertex_start + mesh.indices[i + 1]],
                               mesh.vertices[b.vertex_start + mesh.indices[i + 2]]}};
        triangles.push_back(t);
    }
    mesh.truncate(mark.vertices, mark.indices, mark.batches);
    std::vector<Vertex> poly, next;
    for (const Triangle& t : triangles) {
        const float minx = std::min({t.v[0].position.x, t.v[1].position.x, t.v[2].position.x});
        const float maxx = std::max({t.v[0].position.x, t.v[1].position.x, t.v[2].position.x});
        const float miny = std::min({t.v[0].position.y, t.v[1].position.y, t.v[2].position.y});
        const float maxy = std::max({t.v[0].position.y, t.v[1].position.y, t.v[2].position.y});
        if (maxx <= clip.left() || minx >= clip.right() || maxy <= clip.top() || miny >= clip.bottom()) continue;
        if (minx >= clip.left() && maxx <= clip.right() && miny >= clip.top() && maxy <= clip.bottom()) {
            poly.assign(t.v, t.v + 3);
        } else {
            clip_triangle(t.v[0], t.v[1], t.v[2], clip, poly, next);
            if (poly.size() < 3) continue;
        }
        const uint32_t base = mesh.begin(t.texture, poly.size());
        for (const Vertex& v : poly) mesh.vertices.push_back(v);
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            mesh.indices.push_back(static_cast<uint16_t>(base));
            mesh.indices.push_back(static_cast<uint16_t>(base + k));
            mesh.indices.push_back(static_cast<uint16_t>(base + k + 1));
        }
    }
}

void CanvasRenderer::build(SceneTree& tree, Mesh& mesh) {
    mesh.clear();
    _entries.clear();
    const Viewport& vp = Viewport::of(tree);
    _screen = vp.screen_transform();
    _world = _screen * vp.canvas_transform();
    tree.about_to_draw.emit();
    visit(tree.root(), State{_world, {}, {1, 1, 1, 1}, 0, 0, std::nullopt});

    // Pictures are recorded before anything is tessellated, in tree order.
    for (Entry& e : _entries) e.item->update_picture();
    std::stable_sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.z < b.z;
    });
    if (!_tessellator) _tessellator = std::make_unique<Tessellator>(mesh);
    Tessellator& tess = *_tessellator;
    tess.set_mesh(mesh);
    tess.set_antialiased(_antialiased);
    for (const Entry& e : _entries) {
        const DrawList& list = e.item->draw_list();
        if (list.empty() || e.modulate.a <= 0.0f) continue;
        tess.set_transform(e.transform);
        tess.set_modulate(e.modulate);
        const MeshMark mark{mesh.vertices.size(), mesh.indices.size(), mesh.batches.size()};
        tess.draw_list(list);
        if (e.clip) clip_triangles(mesh, mark, *e.clip);
    }
    mesh.close_batch();
}

void CanvasRenderer::visit(Node* node, const State& state) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(node)) {
        if (!layer->is_visible()) return;
        const State inner{_screen * layer->transform(), {}, {1, 1, 1, 1}, layer->layer(), 0, std::nullopt};
        for (Node* child : node->children()) visit(child, inner);
        return;
    }
    if (auto* item = dynamic_cast<CanvasItem*>(node)) {
        visit_item(item, state);
        return;
    }
    for (Node* child : node->children()) visit(child, state);
}

void CanvasRenderer::visit_item(CanvasItem* item, const State& state) {
    if (!item->is_visible()) return;
    State mine = state;
    mine.item = state.item * item->transform();
    mine.modulate = state.modulate * item->modulate();
    mine.z = std::clamp((item->is_z_relative() ? state.z : 0) + item->z_index(), CanvasItem::Z_MIN, CanvasItem::Z_MAX);
    auto behind = [](Node* n) {
        auto* ci = dynamic_cast<CanvasItem*>(n);
        return ci != nullptr && ci->draw_behind_parent();
    };
    if (const std::optional<Rect2> own = item->clip_rect()) {
        // Clips are kept axis-aligned on screen: a turned item clips to its bounding box.
        const Transform2D to_screen = mine.canvas * mine.item;
        Rect2 r(to_screen.xform(own->position), {});
        r = r.expanded_to(to_screen.xform({own->right(), own->top()}));
        r = r.expanded_to(to_screen.xform(own->end()));
        r = r.expanded_to(to_screen.xform({own->left(), own->bottom()}));
        if (mine.clip) {
            const float l = std::max(r.left(), mine.clip->left()), t = std::max(r.top(), mine.clip->top());
            const float rr = std::min(r.right(), mine.clip->right()), b = std::min(r.bottom(), mine.clip->bottom());
            r = Rect2(l, t, std::max(0.0f, rr - l), std::max(0.0f, b - t));
        }
        mine.clip = r;
    }
    for (Node* child : item->children())
        if (behind(child)) visit(child, mine);
    _entries.push_back({item, mine.canvas * mine.item, mine.modulate * item->self_modulate(), mine.layer, mine.z,
                        static_cast<uint32_t>(_entries.size()), mine.clip});
    for (Node* child : item->children())
        if (!behind(child)) visit(child, mine);
}

}  // namespace khv::platform
