#pragma once

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class Camera2D;
class Node;
class SceneTree;

// The view of one scene tree: its size in view units, how view units map to screen pixels, and the
// world canvas's transform (the current camera's view, or a transform set by hand).
//
// The view is the game's design size (1280 x 720 by default) stretched to fill the screen with the
// aspect kept: the shorter axis shows exactly the design size and the longer one shows more. Input
// event positions, control layouts and viewport_rect() are in view units.
class Viewport : public Object {
public:
    static constexpr Vec2 DEFAULT_SIZE{1280.0f, 720.0f};

    // The viewport of `tree`, made on first use with the default size.
    static Viewport& of(SceneTree& tree);

    explicit Viewport(SceneTree* tree);
    ~Viewport() override;

    // View units.
    Vec2 size() const { return _size; }
    Rect2 visible_rect() const { return {{0, 0}, _size}; }
    // Screen pixels (the window's drawable size, or the picture's for offscreen renders).
    Vec2 screen_size() const { return _screen_size; }
    // Sets the screen size in pixels; the view size follows. Emits size_changed when the view size changes.
    void set_screen_size(Vec2 pixels);
    // Screen pixels per unit of the system's own sizes (2 on a "2x" screen; DisplayScale), and the
    // screen's size in those units: how large the screen is to its user, for choosing layouts.
    float content_scale() const { return _content_scale; }
    void set_content_scale(float scale);
    Vec2 logical_screen_size() const { return _screen_size / _content_scale; }
    // The part of the screen (pixels) that no notch, rounded corner or system bar covers: the whole
    // screen unless the application says otherwise. Modal dialogs keep their cards inside it.
    Rect2 safe_area() const {
        return _safe_area.size.x > 0.0f && _safe_area.size.y > 0.0f ? _safe_area
                                                                    : Rect2({0, 0}, _screen_size);
    }
    void set_safe_area(Rect2 pixels) { _safe_area = pixels; }
    // The design size the view is stretched from.
    Vec2 base_size() const { return _base_size; }
    void set_base_size(Vec2 size);
    // Off: one view unit is one screen pixel and the view is as large as the screen.
    bool is_stretched() const { return _stretch; }
    void set_stretched(bool stretch);

    // View units to screen pixels.
    const Transform2D& screen_transform() const { return _screen_xf; }
    Vec2 screen_to_view(Vec2 pixels) const { return _screen_xf.affine_inverse().xform(pixels); }

    // World to view: the current camera's view if there is one, else the transform set here.
    Transform2D canvas_transform() const;
    void set_canvas_transform(const Transform2D& t) { _canvas_xf = t; }
    // A view position in world coordinates (through the inverse of the canvas transform).
    Vec2 view_to_world(Vec2 view) const { return canvas_transform().affine_inverse().xform(view); }

    // The camera whose view the world canvas shows: the one made current, else the first enabled
    // camera in tree order; nullptr when there is none.
    Camera2D* camera() const;
    void set_camera(Camera2D* camera);
    // Makes the next camera() look for the current camera again (a camera was switched on or off).
    void invalidate_camera();

    Signal<> size_changed;

private:
    void update_size();

    SceneTree* _tree;
    Vec2 _base_size = DEFAULT_SIZE;
    Vec2 _screen_size = DEFAULT_SIZE;
    Rect2 _safe_area;  // empty: the whole screen
    Vec2 _size = DEFAULT_SIZE;
    bool _stretch = true;
    float _content_scale = 1.0f;
    Transform2D _screen_xf;
    Transform2D _canvas_xf;
    mutable ObjectId _camera = 0;
    mutable bool _camera_dirty = true;
};

}  // namespace khv::platform
