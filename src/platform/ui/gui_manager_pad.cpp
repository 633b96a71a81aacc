// Game pad navigation of the controls: the D-pad and the left stick move the focus as the arrow keys
// do, A acts as Enter.

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

namespace {

Key dpad_arrow(JoyButton button) {
    switch (button) {
        case JoyButton::DPAD_UP:
            return Key::UP;
        case JoyButton::DPAD_DOWN:
            return Key::DOWN;
        case JoyButton::DPAD_LEFT:
            return Key::LEFT;
        case JoyButton::DPAD_RIGHT:
            return Key::RIGHT;
        default:
            return Key::UNKNOWN;
    }
}

// The arrow of the stick's larger component (y down).
Key stick_arrow(Vec2 stick) {
    if (std::abs(stick.x) >= std::abs(stick.y)) return stick.x < 0 ? Key::LEFT : Key::RIGHT;
    return stick.y < 0 ? Key::UP : Key::DOWN;
}

}  // namespace

Control* GuiManager::pad_target() const {
    Control* focused = _focused.get();
    if (focused == nullptr) return nullptr;
    const std::vector<Control*> list = focusable_controls();
    return std::find(list.begin(), list.end(), focused) != list.end() ? focused : nullptr;
}

bool GuiManager::show_pad_focus() {
    Control* target = pad_target();
    if (target == nullptr) {
        const std::vector<Control*> list = focusable_controls();
        if (list.empty()) return false;
        target = list.front();
    }
    _focus_visible = true;
    set_focus(target);
    target->queue_redraw();
    return true;
}

bool GuiManager::pad_step(Key arrow, bool echo) {
    if (pad_target() == nullptr || !_focus_visible) return show_pad_focus();
    // The focused control may use the arrow itself (a slider, an open list); else the focus moves.
    InputEventKey key;
    key.physical_key = arrow;
    key.pressed = true;
    key.echo = echo;
    return handle_input(key);
}

bool GuiManager::handle_pad(InputEvent& event) {
    if (auto* button = dynamic_cast<InputEventJoypadButton*>(&event)) {
        if (const Key arrow = dpad_arrow(button->button); arrow != Key::UNKNOWN) {
            if (!button->pressed) {
                if (_pad_held == arrow && !_pad_held_by_stick) _pad_held = Key::UNKNOWN;
                return false;
            }
            _pad_held = arrow;
            _pad_held_by_stick = false;
            _pad_device = button->device;
            _pad_button = button->button;
            _pad_repeat = PAD_REPEAT_DELAY;
            return pad_step(arrow, false);
        }
        if (button->button != JoyButton::A) return false;
        if (button->pressed && (pad_target() == nullptr || !_focus_visible)) return show_pad_focus();
        if (pad_target() == nullptr) return false;
        InputEventKey enter;
        enter.physical_key = Key::ENTER;
        enter.pressed = button->pressed;
        return handle_input(enter);
    }
    auto* motion = dynamic_cast<InputEventJoypadMotion*>(&event);
    if (motion == nullptr) return false;
    if (motion->axis == JoyAxis::LEFT_X)
        _pad_stick.x = motion->value;
    else if (motion->axis == JoyAxis::LEFT_Y)
        _pad_stick.y = motion->value;
    else
        return false;
    const float length = _pad_stick.length();
    if (_pad_held_by_stick && _pad_held != Key::UNKNOWN) {
        if (length < PAD_STICK_BACK) {
            _pad_held = Key::UNKNOWN;
            return false;
        }
        // Swinging the pushed stick round to another side steps that way at once.
        const Key arrow = stick_arrow(_pad_stick);
        if (arrow == _pad_held || length < PAD_STICK_PUSH) return true;
        _pad_held = arrow;
        _pad_repeat = PAD_REPEAT_DELAY;
        pad_step(arrow, false);
        return true;
    }
    if (length < PAD_STICK_PUSH) return false;
    _pad_held = stick_arrow(_pad_stick);
    _pad_held_by_stick = true;
    _pad_device = motion->device;
    _pad_repeat = PAD_REPEAT_DELAY;
    // A pushed stick is taken even where nothing can take the focus: it is the menus' stick now.
    pad_step(_pad_held, false);
    return true;
}

void GuiManager::repeat_pad(double delta) {
    if (_pad_held == Key::UNKNOWN) return;
    // Whoever took the release (a game screen that took the stick over, a lost focus), the pad's held
    // state says whether the direction is still held.
    const Input& input = Input::main();
    const bool held = _pad_held_by_stick ? Vec2{input.joy_axis(_pad_device, JoyAxis::LEFT_X),
                                                input.joy_axis(_pad_device, JoyAxis::LEFT_Y)}
                                                   .length() >= PAD_STICK_BACK
                                         : input.is_joy_button_pressed(_pad_device, _pad_button);
    if (!held) {
        _pad_held = Key::UNKNOWN;
        _pad_stick = {};
        return;
    }
    _pad_repeat -= delta;
    // A tiny epsilon keeps whole frames of 1/60 s from missing the step through rounding.
    while (_pad_repeat <= 1e-9 && _pad_held != Key::UNKNOWN) {
        _pad_repeat += PAD_REPEAT_INTERVAL;
        pad_step(_pad_held, true);
    }
}

}  // namespace khv::platform
