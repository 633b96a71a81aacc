/*
 * Links a camera to the viewport of its tree and builds the world-to-view transform; outside a
 * tree, the viewport calls are skipped.
 */
#include "platform/render/camera_2d.h"

#include "platform/core/scene_tree.h"
#include "platform/render/viewport.h"

namespace khv::platform {

void Camera2D::set_enabled(bool enabled) {
    _enabled = enabled;
    if (SceneTree* t = tree()) Viewport::of(*t).invalidate_camera();
}

void Camera2D::make_current() {
    if (SceneTree* t = tree()) Viewport::of(*t).set_camera(this);
}

bool Camera2D::is_current() const {
    SceneTree* t = tree();
    return t != nullptr && Viewport::of(*t).camera() == this;
}

Transform2D Camera2D::view_transform(Vec2 view_size) const {
    const Vec2 centre = screen_center_position();
    // Zoom 2, centre (100, 50), view 800x600: the translation is (400, 300) - (200, 100) = (200,
    // 200), so the centre lands on (400, 300).
    return Transform2D{{_zoom, 0}, {0, _zoom}, view_size * 0.5f - centre * _zoom};
}

}  // namespace khv::platform
