#pragma once

#include <string>

#include "platform/render/canvas_item.h"

namespace khv::platform {

// A canvas item with a position, a rotation and a scale (non-uniform allowed) relative to its parent
// item. Positions in pixels of the parent's frame, rotation in radians (clockwise on screen).
class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = {}) : CanvasItem(std::move(name)) {}

    Vec2 position() const { return _position; }
    void set_position(Vec2 position) {
        _position = position;
        _transform_stale = true;
    }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) {
        _rotation = radians;
        _transform_stale = true;
    }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale) {
        _scale = scale;
        _transform_stale = true;
    }
    void translate(Vec2 by) { set_position(_position + by); }
    void rotate(float radians) { set_rotation(_rotation + radians); }

    // Scale, then rotate, then move. Kept between changes, since transform chains ask for it many times a
    // step; worked out on the first read after a change, so main thread only, like the rest of the tree.
    Transform2D transform() const override {
        if (_transform_stale) {
            _transform = Transform2D::from_parts(_position, _rotation, _scale);
            _transform_stale = false;
        }
        return _transform;
    }
    // Sets position, rotation and scale from a transform (no skew).
    void set_transform(const Transform2D& t);

    // In the canvas's coordinates (the world, for nodes outside canvas layers).
    Vec2 global_position() const { return global_transform().origin; }
    void set_global_position(Vec2 position);
    float global_rotation() const { return global_transform().rotation(); }
    void set_global_transform(const Transform2D& t);

    // A point of the canvas in this node's frame, and back.
    Vec2 to_local(Vec2 global_point) const { return global_transform().affine_inverse().xform(global_point); }
    Vec2 to_global(Vec2 local_point) const { return global_transform().xform(local_point); }

private:
    Vec2 _position;
    float _rotation = 0.0f;
    Vec2 _scale{1.0f, 1.0f};
    mutable Transform2D _transform;
    mutable bool _transform_stale = true;
};

}  // namespace khv::platform
