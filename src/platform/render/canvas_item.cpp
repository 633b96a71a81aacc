/*
 * Works out what a canvas item inherits from the items above it and keeps its recorded picture
 * current. Visibility, modulate, z index and transforms are computed on demand by walking up
 * through `parent_item()`, with nothing cached, so a change in an ancestor shows at the next
 * query. The walk ends at a canvas layer, whose own transform then replaces the viewport's canvas
 * transform.
 */
#include "platform/render/canvas_item.h"

#include <algorithm>

#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"

namespace khv::platform {

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) { _add_kind(KIND_CANVAS_ITEM); }

CanvasItem::~CanvasItem() { _remove_kind(KIND_CANVAS_ITEM); }

void CanvasItem::set_visible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // Handlers already see the new flag. Items below do not emit, although their visibility in the
    // tree may have changed too.
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const CanvasItem* item = this; item != nullptr; item = item->parent_item())
        if (!item->_visible) return false;
    if (const CanvasLayer* layer = canvas_layer(); layer != nullptr && !layer->is_visible()) return false;
    return true;
}

void CanvasItem::set_z_index(int z) { _z_index = std::clamp(z, Z_MIN, Z_MAX); }

int CanvasItem::effective_z_index() const {
    int z = _z_index;
    if (_z_relative)
        if (const CanvasItem* p = parent_item()) z += p->effective_z_index();
    // Clamped at each level of the recursion: 10 under a parent at 4090 gives 4100, held to 4096.
    return std::clamp(z, Z_MIN, Z_MAX);
}

Color CanvasItem::effective_modulate() const {
    Color c = _self_modulate;
    for (const CanvasItem* item = this; item != nullptr; item = item->parent_item()) c = c * item->_modulate;
    return c;
}

void CanvasItem::update_picture() {
    if (!_redraw_queued) return;
    // Cleared before recording, so a `queue_redraw()` made while drawing is kept for the next
    // update.
    _redraw_queued = false;
    ++_picture_version;
    // Recorded aside and compared, so that the same picture drawn again keeps its content version.
    // A thread records one picture at a time: one scratch list per thread serves them all.
    thread_local DrawList scratch;
    scratch.clear();
    // Emitted before the canvas is built, so a handler that moves the item affects the screen
    // transform passed to it.
    draw.emit();
    Canvas canvas(scratch, screen_transform());
    _draw(canvas);
    // The zero check lets the first recording through even when it is empty and so equal to the
    // initial list.
    if (_content_version == 0 || !(scratch == _draw_list)) {
        // Swapping avoids a copy and leaves the old picture in the scratch list, which is cleared
        // below.
        std::swap(scratch, _draw_list);
        ++_content_version;
    }
    scratch.clear();  // holds no texture once the recording is done
}

CanvasItem* CanvasItem::parent_item() const {
    for (Node* p = parent(); p != nullptr; p = p->parent()) {
        if (p->is_kind(KIND_CANVAS_LAYER)) return nullptr;
        if (p->is_kind(KIND_CANVAS_ITEM)) return static_cast<CanvasItem*>(p);
    }
    return nullptr;
}

CanvasLayer* CanvasItem::canvas_layer() const {
    for (Node* p = parent(); p != nullptr; p = p->parent())
        if (p->is_kind(KIND_CANVAS_LAYER)) return static_cast<CanvasLayer*>(p);
    return nullptr;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D t = transform();
    // Each ancestor multiplies from the left: for C inside B inside A the result is A * B * C,
    // applying C first.
    for (const CanvasItem* p = parent_item(); p != nullptr; p = p->parent_item()) t = p->transform() * t;
    return t;
}

Transform2D CanvasItem::canvas_transform() const {
    if (const CanvasLayer* layer = canvas_layer()) return layer->transform();
    if (const Viewport* vp = viewport()) return vp->canvas_transform();
    return {};
}

Transform2D CanvasItem::screen_transform() const {
    const Viewport* vp = viewport();
    const Transform2D view = global_transform_with_canvas();
    return vp ? vp->screen_transform() * view : view;
}

Viewport* CanvasItem::viewport() const { return tree() ? &Viewport::of(*tree()) : nullptr; }

Rect2 CanvasItem::viewport_rect() const {
    const Viewport* vp = viewport();
    return vp ? vp->visible_rect() : Rect2{};
}

}  // namespace khv::platform
