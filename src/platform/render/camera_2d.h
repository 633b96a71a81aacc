#pragma once

#include <string>

#include "platform/render/node_2d.h"

namespace khv::platform {

// A 2D camera: the world point at its global position plus offset shows at the centre of the view,
// enlarged `zoom` times (2 shows the world twice as large). Rotation and scale of the node are ignored.
// The viewport follows the current camera at once: its canvas transform is read from the camera.
class Camera2D : public Node2D {
public:
    explicit Camera2D(std::string name = {}) : Node2D(std::move(name)) {}

    float zoom() const { return _zoom; }
    // Values at or below zero are ignored.
    void set_zoom(float zoom) {
        if (zoom > 0.0f) _zoom = zoom;
    }
    // Added to the position, in world units (shakes go here).
    Vec2 offset() const { return _offset; }
    void set_offset(Vec2 offset) { _offset = offset; }
    bool is_enabled() const { return _enabled; }
    void set_enabled(bool enabled);

    // Makes this the viewport's camera (it must be inside a tree).
    void make_current();
    bool is_current() const;

    // The world point at the centre of the view.
    Vec2 screen_center_position() const { return global_position() + _offset; }
    // World to view for a view of `view_size` units.
    Transform2D view_transform(Vec2 view_size) const;

private:
    float _zoom = 1.0f;
    Vec2 _offset;
    bool _enabled = true;
};

}  // namespace khv::platform
