/*
 * Keeps one view per scene tree and works out its logical size, its screen transform and its
 * current camera. Changes to the screen size, base size or stretching all go through update_size,
 * which signals when the logical size differs. The camera is remembered by instance id and looked
 * up again on demand, so a deleted camera is never reached through a stale pointer.
 */
#include "platform/render/viewport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/core/scene_tree.h"
#include "platform/render/camera_2d.h"

namespace khv::platform {

namespace {

// Keyed by the tree's root node, whose instance number is never reused, so a new tree at the address
// of an old one never inherits its view.
std::map<ObjectId, std::unique_ptr<Viewport>>& viewports() {
    static std::map<ObjectId, std::unique_ptr<Viewport>> all;
    return all;
}

}  // namespace

Viewport& Viewport::of(SceneTree& tree) {
    auto& all = viewports();
    const ObjectId key = tree.root()->instance_id();
    if (auto it = all.find(key); it != all.end()) return *it->second;
    // Views whose root node no longer exists are dropped only when a new one is about to be made.
    std::erase_if(all, [](const auto& entry) { return Object::from_id(entry.first) == nullptr; });
    auto [it, inserted] = all.emplace(key, std::make_unique<Viewport>(&tree));
    return *it->second;
}

Viewport::Viewport(SceneTree* tree) : _tree(tree) {
    update_size();
    if (_tree != nullptr) {
        // A camera joining or leaving may change which camera is current.
        _tree->node_added.connect(this, [this](Node* n) {
            if (dynamic_cast<Camera2D*>(n) != nullptr) _camera_dirty = true;
        });
        _tree->node_removed.connect(this, [this](Node* n) {
            if (n->instance_id() == _camera) _camera_dirty = true;
        });
    }
}

Viewport::~Viewport() = default;

void Viewport::set_screen_size(Vec2 pixels) {
    // The minimum of 1 here and in set_base_size keeps the scale in update_size above zero, so its
    // divisions are defined.
    _screen_size = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
    update_size();
}

void Viewport::set_content_scale(float scale) {
    _content_scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void Viewport::set_base_size(Vec2 size) {
    _base_size = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
    update_size();
}

void Viewport::set_stretched(bool stretch) {
    _stretch = stretch;
    update_size();
}

void Viewport::update_size() {
    const Vec2 old = _size;
    if (_stretch) {
        // The smaller ratio makes the whole base area fit, and the other axis gains room. A
        // 2000x1200 screen with an 800x600 base gives min(2.5, 2) = 2 and a size of 1000x600.
        const float scale = std::min(_screen_size.x / _base_size.x, _screen_size.y / _base_size.y);
        _size = _screen_size / scale;
        _screen_xf = Transform2D::scaling({scale, scale});
    } else {
        _size = _screen_size;
        _screen_xf = Transform2D{};
    }
    // Emitted after both members are updated. Doubling that screen to 4000x2400 changes only the
    // scale, so nothing is emitted.
    if (!(old == _size)) size_changed.emit();
}

Camera2D* Viewport::camera() const {
    if (!_camera_dirty) {
        // Zero with a clean flag is a remembered "no camera", which saves scanning the tree on
        // every call.
        if (_camera == 0) return nullptr;
        auto* cam = dynamic_cast<Camera2D*>(Object::from_id(_camera));
        if (cam != nullptr && cam->tree() == _tree && cam->is_enabled()) return cam;
    }
    // Reached when the flag is dirty or the remembered camera is gone, disabled or in another
    // tree. The first enabled camera in all_nodes order is then chosen.
    _camera = 0;
    _camera_dirty = false;
    if (_tree == nullptr) return nullptr;
    for (Node* n : _tree->all_nodes()) {
        if (auto* cam = dynamic_cast<Camera2D*>(n); cam != nullptr && cam->is_enabled()) {
            _camera = cam->instance_id();
            return cam;
        }
    }
    return nullptr;
}

void Viewport::invalidate_camera() { _camera_dirty = true; }

void Viewport::set_camera(Camera2D* camera) {
    _camera = camera ? camera->instance_id() : 0;
    // Clearing the flag makes the choice hold, even a null one, until something marks it dirty or
    // the chosen camera fails the checks in camera().
    _camera_dirty = false;
}

Transform2D Viewport::canvas_transform() const {
    if (const Camera2D* cam = camera()) return cam->view_transform(_size);
    return _canvas_xf;
}

}  // namespace khv::platform
