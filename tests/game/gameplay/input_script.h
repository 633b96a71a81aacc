#pragma once

// Real input events for gameplay tests, pushed through the tree's input passes as the platform would.

#include <utility>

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

// A pad's left stick at `value` (after the dead zone): the x event, then the y event; whether both
// were handled.
inline bool pad_stick(SceneTree& tree, Vec2 value, int device = 0) {
    bool handled = true;
    for (const auto& [axis, v] :
         {std::pair{platform::JoyAxis::LEFT_X, value.x}, std::pair{platform::JoyAxis::LEFT_Y, value.y}}) {
        platform::InputEventJoypadMotion e;
        e.device = device;
        e.axis = axis;
        e.value = v;
        tree.push_input(e);
        handled = handled && e.is_handled();
    }
    return handled;
}

inline bool pad_button(SceneTree& tree, platform::JoyButton button, bool pressed, int device = 0) {
    platform::InputEventJoypadButton e;
    e.device = device;
    e.button = button;
    e.pressed = pressed;
    tree.push_input(e);
    return e.is_handled();
}

}  // namespace khv::game::testing
