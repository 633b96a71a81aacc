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

// Clips the triangles of indices [from, to) into `kept`.
void clip_range(Mesh& mesh, size_t from, size_t to, const Rect2& clip, std::vector<int>& kept) {
    std::vector<Vertex> poly, next;
    for (size_t i = from; i + 2 < to; i += 3) {
        const int ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        const Vertex va = mesh.vertices[static_cast<size_t>(ia)], vb = mesh.vertices[static_cast<size_t>(ib)],
                     vc = mesh.vertices[static_cast<size_t>(ic)];
        const float minx = std::min({va.position.x, vb.position.x, vc.position.x});
        const float maxx = std::max({va.position.x, vb.position.x, vc.position.x});
        const float miny = std::min({va.position.y, vb.position.y, vc.position.y});
        const float maxy = std::max({va.position.y, vb.position.y, vc.position.y});
        if (maxx <= clip.left() || minx >= clip.right() || maxy <= clip.top() || miny >= clip.bottom()) continue;
        if (minx >= clip.left() && maxx <= clip.right() && miny >= clip.top() && maxy <= clip.bottom()) {
            kept.insert(kept.end(), {ia, ib, ic});
            continue;
        }
        // Straddles the clip: cut the triangle against each edge in turn and fan what is left.
        poly = {va, vb, vc};
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            auto inside = [&](const Vertex& v) {
                switch (edge) {
                    case 0: return v.position.x >= clip.left();
                    case 1: return v.position.x <= clip.right();
                    case 2: return v.position.y >= clip.top();
                    default: return v.position.y <= clip.bottom();
                }
            };
            auto cut = [&](const Vertex& a, const Vertex& b) {
                float t;
                switch (edge) {
                    case 0: t = (clip.left() - a.position.x) / (b.position.x - a.position.x); break;
                    case 1: t = (clip.right() - a.position.x) / (b.position.x - a.position.x); break;
                    case 2: t = (clip.top() - a.position.y) / (b.position.y - a.position.y); break;
                    default: t = (clip.bottom() - a.position.y) / (b.position.y - a.position.y); break;
                }
                return lerp_vertex(a, b, t);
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
        if (poly.size() < 3) continue;
        const int base = static_cast<int>(mesh.vertices.size());
        for (const Vertex& v : poly) mesh.vertices.push_back(v);
        for (size_t k = 1; k + 1 < poly.size(); ++k)
            kept.insert(kept.end(), {base, base + static_cast<int>(k), base + static_cast<int>(k + 1)});
    }
}

}  // namespace

void clip_triangles(Mesh& mesh, size_t first_index, const Rect2& clip) {
    // Batches that start inside the range move with it; each batch's triangles are cut on their own.
    std::vector<size_t> starts{first_index};
    std::vector<size_t> moved;
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        if (mesh.batches[b].index_start > first_index) {
            starts.push_back(mesh.batches[b].index_start);
            moved.push_back(b);
        }
    }
    starts.push_back(mesh.indices.size());
    std::vector<int> kept;
    kept.reserve(mesh.indices.size() - first_index);
    std::vector<size_t> new_starts;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        if (k > 0) new_starts.push_back(first_index + kept.size());
        clip_range(mesh, starts[k], starts[k + 1], clip, kept);
    }
    mesh.indices.resize(first_index);
    for (int i : kept) mesh.indices.push_back(i);
    for (size_t k = 0; k < moved.size(); ++k) mesh.batches[moved[k]].index_start = static_cast<uint32_t>(new_starts[k]);
    for (size_t b = 0; b + 1 < mesh.batches.size(); ++b)
        mesh.batches[b].index_count = mesh.batches[b + 1].index_start - mesh.batches[b].index_start;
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
        const size_t first_index = mesh.indices.size();
        tess.draw_list(list);
        if (e.clip) clip_triangles(mesh, first_index, *e.clip);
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
