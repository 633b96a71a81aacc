/*
 * Turns the stream of input events into a snapshot of what is held, which can be queried at any
 * moment. feed() writes it, release_all() and reset() clear it, and the query methods just read
 * it. is_action_pressed() goes through the bindings in InputMap and asks the key and button
 * queries about them. The last kind of input is kept apart from the held state.
 */
#include "platform/input/input.h"

#include "platform/input/input_event.h"
#include "platform/input/input_map.h"

namespace khv::platform {

Input& Input::main() {
    static Input input;
    return input;
}

void Input::feed(const InputEvent& event) {
    // Presses and axes away from 0 decide the kind; a release or an axis back at 0 leaves it as it
    // was. A click emulated from a touch does not count here, yet it still moves the pointer and
    // sets its button further down.
    if (const auto* t = dynamic_cast<const InputEventScreenTouch*>(&event); t != nullptr && t->pressed)
        _last_kind = Kind::TOUCH;
    else if (const auto* mb = dynamic_cast<const InputEventMouseButton*>(&event);
             mb != nullptr && mb->pressed && !mb->emulated_from_touch)
        _last_kind = Kind::KEYS_AND_MOUSE;
    else if (const auto* key = dynamic_cast<const InputEventKey*>(&event); key != nullptr && key->pressed)
        _last_kind = Kind::KEYS_AND_MOUSE;
    else if (const auto* pb = dynamic_cast<const InputEventJoypadButton*>(&event);
             pb != nullptr && pb->pressed)
        _last_kind = Kind::PAD;
    else if (const auto* pm = dynamic_cast<const InputEventJoypadMotion*>(&event);
             pm != nullptr && pm->value != 0.0f)
        _last_kind = Kind::PAD;
    if (const auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        const auto code = static_cast<int32_t>(k->physical_key);
        // Codes 1 to 511 fit the bitset; set() would throw std::out_of_range beyond its size.
        if (code > 0 && code < static_cast<int32_t>(_keys.size()))
            _keys.set(static_cast<size_t>(code), k->pressed);
    } else if (const auto* b = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        const int index = static_cast<int>(b->button);
        if (b->device < 0 || b->device >= 16 || index < 0 || index >= JOY_BUTTON_COUNT) return;
        // The list grows to the highest device heard from: device 2 on an empty list creates pads
        // 0 to 2, the first two with nothing held.
        if (_pads.size() <= static_cast<size_t>(b->device)) _pads.resize(static_cast<size_t>(b->device) + 1);
        uint32_t& held = _pads[static_cast<size_t>(b->device)].buttons;
        held = b->pressed ? (held | (1u << index)) : (held & ~(1u << index));
    } else if (const auto* a = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        const int index = static_cast<int>(a->axis);
        if (a->device < 0 || a->device >= 16 || index < 0 || index >= JOY_AXIS_COUNT) return;
        if (_pads.size() <= static_cast<size_t>(a->device)) _pads.resize(static_cast<size_t>(a->device) + 1);
        _pads[static_cast<size_t>(a->device)].axes[index] = a->value;
    } else if (const auto* m = dynamic_cast<const InputEventMouse*>(&event)) {
        _mouse = m->position;
        if (const auto* b = dynamic_cast<const InputEventMouseButton*>(&event);
            b != nullptr && !b->is_wheel()) {
            // LEFT maps to bit 0 and RIGHT to bit 2 (value 4). Wheel steps are kept out by the
            // condition above, so they never appear as held.
            const uint32_t bit = mouse_button_bit(b->button);
            _buttons = b->pressed ? (_buttons | bit) : (_buttons & ~bit);
        }
    }
}

// Dropping the pads zeroes their axes too, so a stick reads 0 until its next motion event. The
// pointer position and the last kind are kept.
void Input::release_all() {
    _keys.reset();
    _buttons = 0;
    _pads.clear();
}

void Input::reset() {
    release_all();
    _mouse = {};
    _last_kind = Kind::NONE;
}

bool Input::is_joy_button_pressed(int device, JoyButton button) const {
    const int index = static_cast<int>(button);
    return device >= 0 && static_cast<size_t>(device) < _pads.size() && index >= 0 &&
           index < JOY_BUTTON_COUNT && (_pads[static_cast<size_t>(device)].buttons & (1u << index)) != 0;
}

float Input::joy_axis(int device, JoyAxis axis) const {
    const int index = static_cast<int>(axis);
    if (device < 0 || static_cast<size_t>(device) >= _pads.size() || index < 0 || index >= JOY_AXIS_COUNT)
        return 0.0f;
    return _pads[static_cast<size_t>(device)].axes[index];
}

bool Input::is_key_pressed(Key physical_key) const {
    const auto code = static_cast<int32_t>(physical_key);
    return code > 0 && code < static_cast<int32_t>(_keys.size()) && _keys.test(static_cast<size_t>(code));
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    return (_buttons & mouse_button_bit(button)) != 0;
}

// One held binding is enough. Keys are compared by physical code alone, without the binding's
// modifiers.
bool Input::is_action_pressed(std::string_view action) const {
    for (const auto& e : InputMap::singleton().action_events(action)) {
        if (const auto* k = dynamic_cast<const InputEventKey*>(e.get()); k && is_key_pressed(k->physical_key))
            return true;
        if (const auto* b = dynamic_cast<const InputEventMouseButton*>(e.get());
            b && is_mouse_button_pressed(b->button))
            return true;
        if (const auto* j = dynamic_cast<const InputEventJoypadButton*>(e.get())) {
            // The binding's own device number is not consulted: the button counts on whichever pad
            // holds it.
            for (size_t d = 0; d < _pads.size(); ++d)
                if (is_joy_button_pressed(static_cast<int>(d), j->button)) return true;
        }
    }
    return false;
}

}  // namespace khv::platform
