#pragma once

#include <string>

#include "platform/core/node.h"
#include "platform/math/transform2d.h"

namespace khv::platform {

// A separate canvas fixed to the view: the camera neither moves nor zooms what is under it (HUDs,
// menus, overlays). Layers draw in order of `layer`; the world canvas is layer 0, so a positive layer
// draws above the world and a negative one below it.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = {}) : Node(std::move(name)) { _add_kind(KIND_CANVAS_LAYER); }
    ~CanvasLayer() override { _remove_kind(KIND_CANVAS_LAYER); }

    int layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }
    bool is_visible() const { return _visible; }
    void set_visible(bool visible) { _visible = visible; }
    // The layer's own placement in view units.
    Vec2 offset() const { return _offset; }
    void set_offset(Vec2 offset) { _offset = offset; }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) { _rotation = radians; }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale) { _scale = scale; }
    Transform2D transform() const { return Transform2D::from_parts(_offset, _rotation, _scale); }

private:
    int _layer = 1;
    bool _visible = true;
    Vec2 _offset;
    float _rotation = 0.0f;
    Vec2 _scale{1.0f, 1.0f};
};

}  // namespace khv::platform
