#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/math/vec2.h"

namespace khv::platform {

// The base of every input event (mouse, touch, key, text). A handler marks it handled to stop the
// passes that come after it.
class InputEvent {
public:
    virtual ~InputEvent() = default;

    bool is_handled() const { return _handled; }
    void set_handled(bool handled = true) { _handled = handled; }

    // Whether this is a press of something (a key, a button, a finger); false for releases and motion.
    virtual bool is_pressed() const { return false; }
    // A copy of the event (for queues and for handing a translated copy to a control).
    virtual std::unique_ptr<InputEvent> clone() const = 0;

private:
    bool _handled = false;
};

// Mouse buttons as the platform numbers them.
enum class MouseButton : uint8_t { NONE = 0, LEFT = 1, MIDDLE = 2, RIGHT = 3, WHEEL_UP = 4, WHEEL_DOWN = 5 };

// Bits of InputEventMouse::button_mask.
constexpr uint32_t mouse_button_bit(MouseButton b) {
    return b == MouseButton::NONE ? 0u : 1u << (static_cast<uint32_t>(b) - 1);
}

// Modifier keys held while an event happened.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool any() const { return shift || ctrl || alt || meta; }
};

// Common to mouse events: the pointer position in view units, buttons held, modifiers, and whether the
// platform made the event up from a touch (such events never count as mouse input).
class InputEventMouse : public InputEvent {
public:
    Vec2 position;
    uint32_t button_mask = 0;
    KeyModifiers modifiers;
    bool emulated_from_touch = false;
};

// A mouse button or a wheel step. Wheel steps come as a press of WHEEL_UP / WHEEL_DOWN with a `factor`.
class InputEventMouseButton : public InputEventMouse {
public:
    MouseButton button = MouseButton::NONE;
    bool pressed = false;
    bool double_click = false;
    float factor = 1.0f;  // wheel steps in this event

    bool is_pressed() const override { return pressed; }
    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventMouseButton>(*this);
    }
    bool is_wheel() const { return button == MouseButton::WHEEL_UP || button == MouseButton::WHEEL_DOWN; }
};

class InputEventMouseMotion : public InputEventMouse {
public:
    Vec2 relative;  // movement since the last motion, view units

    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventMouseMotion>(*this);
    }
};

// A finger touching or leaving the screen. `canceled` releases without a deliberate lift (the system
// took the touch away); handlers treat it as a release that must not trigger anything.
class InputEventScreenTouch : public InputEvent {
public:
    int index = 0;  // finger index, stable from press to release
    Vec2 position;  // view units
    bool pressed = false;
    bool canceled = false;
    bool double_tap = false;

    bool is_pressed() const override { return pressed; }
    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventScreenTouch>(*this);
    }
};

// A finger moving while it touches the screen.
class InputEventScreenDrag : public InputEvent {
public:
    int index = 0;
    Vec2 position;
    Vec2 relative;

    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventScreenDrag>(*this);
    }
};

// A key press or release. `physical_key` is the key's place on the keyboard (stable between runs and
// layouts: what bindings store); `key` is what the layout makes of it.
class InputEventKey : public InputEvent {
public:
    Key physical_key = Key::UNKNOWN;
    int32_t key = 0;  // the layout's key code: the character for printable keys
    bool pressed = false;
    bool echo = false;  // an auto-repeat
    KeyModifiers modifiers;

    bool is_pressed() const override { return pressed; }
    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<InputEventKey>(*this); }
};

// Text typed (after the layout and any input method), UTF-8.
class InputEventText : public InputEvent {
public:
    std::string text;

    std::unique_ptr<InputEvent> clone() const override { return std::make_unique<InputEventText>(*this); }
};

// An input method's composition in progress (not yet committed text), UTF-8; `cursor` in code points.
class InputEventTextComposition : public InputEvent {
public:
    std::string text;
    int cursor = 0;
    int selection_length = 0;

    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventTextComposition>(*this);
    }
};

// A game pad's button going down or up. `device` numbers the pads connected now: 0 for the first one
// that spoke, reused once it is unplugged.
class InputEventJoypadButton : public InputEvent {
public:
    int device = 0;
    JoyButton button = JoyButton::INVALID;
    bool pressed = false;

    bool is_pressed() const override { return pressed; }
    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventJoypadButton>(*this);
    }
};

// A game pad's axis taking a new value, after the dead zones (JoyDeadZone): -1 to 1 for a stick's
// axes (x to the right, y down), 0 to 1 for a trigger; exactly 0 at rest. A stick that moves sends one
// event for each of its two axes whose value changed, x first.
class InputEventJoypadMotion : public InputEvent {
public:
    int device = 0;
    JoyAxis axis = JoyAxis::INVALID;
    float value = 0.0f;

    std::unique_ptr<InputEvent> clone() const override {
        return std::make_unique<InputEventJoypadMotion>(*this);
    }
};

}  // namespace khv::platform
