#pragma once

// Real input events for gameplay tests, pushed through the tree's input passes as the platform would.

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"

namespace khv::game::testing {

using platform::InputEventMouseButton;
using platform::InputEventMouseMotion;
using platform::InputEventScreenDrag;
using platform::InputEventScreenTouch;
using platform::MouseButton;
using platform::SceneTree;
using platform::Vec2;

// Each helper answers whether some handler marked the event handled.
inline bool touch(SceneTree& tree, int index, Vec2 at, bool pressed, bool canceled = false) {
    InputEventScreenTouch e;
    e.index = index;
    e.position = at;
    e.pressed = pressed;
    e.canceled = canceled;
    tree.push_input(e);
    return e.is_handled();
}

inline bool drag(SceneTree& tree, int index, Vec2 at) {
    InputEventScreenDrag e;
    e.index = index;
    e.position = at;
    tree.push_input(e);
    return e.is_handled();
}

inline bool mouse_button(SceneTree& tree, MouseButton button, Vec2 at, bool pressed, bool emulated = false) {
    InputEventMouseButton e;
    e.button = button;
    e.position = at;
    e.pressed = pressed;
    e.emulated_from_touch = emulated;
    tree.push_input(e);
    return e.is_handled();
}

inline bool mouse_motion(SceneTree& tree, Vec2 at, bool emulated = false) {
    InputEventMouseMotion e;
    e.position = at;
    e.emulated_from_touch = emulated;
    tree.push_input(e);
    return e.is_handled();
}

inline bool wheel(SceneTree& tree, bool up, Vec2 at, bool emulated = false) {
    return mouse_button(tree, up ? MouseButton::WHEEL_UP : MouseButton::WHEEL_DOWN, at, true, emulated);
}

}  // namespace khv::game::testing
