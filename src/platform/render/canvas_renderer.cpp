#include "platform/render/canvas_renderer.h"

#include <algorithm>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas_item.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/tessellator.h"
#include "platform/render/viewport.h"

namespace khv::platform {

CanvasRenderer::CanvasRenderer() = default;
CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::build(SceneTree& tree, Mesh& mesh) {
    mesh.clear();
    _entries.clear();
    const Viewport& vp = Viewport::of(tree);
    _screen = vp.screen_transform();
    _world = _screen * vp.canvas_transform();
    visit(tree.root(), State{_world, {}, {1, 1, 1, 1}, 0, 0});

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
        tess.draw_list(list);
    }
    mesh.close_batch();
}

void CanvasRenderer::visit(Node* node, const State& state) {
    if (auto* layer = dynamic_cast<CanvasLayer*>(node)) {
        if (!layer->is_visible()) return;
        const State inner{_screen * layer->transform(), {}, {1, 1, 1, 1}, layer->layer(), 0};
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
    for (Node* child : item->children())
        if (behind(child)) visit(child, mine);
    _entries.push_back({item, mine.canvas * mine.item, mine.modulate * item->self_modulate(), mine.layer, mine.z,
                        static_cast<uint32_t>(_entries.size())});
    for (Node* child : item->children())
        if (!behind(child)) visit(child, mine);
}

}  // namespace khv::platform
