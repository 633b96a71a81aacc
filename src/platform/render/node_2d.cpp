/*
 * Converts canvas-space placements into the parent-relative position, rotation and scale the node
 * stores; without a parent item they are stored as given.
 */
#include "platform/render/node_2d.h"

namespace khv::platform {

void Node2D::set_transform(const Transform2D& t) {
    _position = t.origin;
    _rotation = t.rotation();
    _scale = t.scale();
    _transform_stale = true;
}

void Node2D::set_global_position(Vec2 position) {
    const CanvasItem* p = parent_item();
    // With an unrotated, unscaled parent at (100, 0), global (130, 0) becomes local (30, 0).
    set_position(p ? p->global_transform().affine_inverse().xform(position) : position);
}

void Node2D::set_global_transform(const Transform2D& t) {
    const CanvasItem* p = parent_item();
    set_transform(p ? p->global_transform().affine_inverse() * t : t);
}

}  // namespace khv::platform
