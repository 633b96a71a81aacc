#include "platform/input/input.h"

#include "platform/input/input_event.h"
#include "platform/input/input_map.h"

namespace khv::platform {

Input& Input::main() {
    static Input input;
    return input;
}

void Input::feed(const InputEvent& event) {
    if (const auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        const auto code = static_cast<int32_t>(k->physical_key);
        if (code > 0 && code < static_cast<int32_t>(_keys.size()))
            _keys.set(static_cast<size_t>(code), k->pressed);
    } else if (const auto* m = dynamic_cast<const InputEventMouse*>(&event)) {
        _mouse = m->position;
        if (const auto* b = dynamic_cast<const InputEventMouseButton*>(&event);
            b != nullptr && !b->is_wheel()) {
            const uint32_t bit = mouse_button_bit(b->button);
            _buttons = b->pressed ? (_buttons | bit) : (_buttons & ~bit);
        }
    }
}

void Input::release_all() {
    _keys.reset();
    _buttons = 0;
}

bool Input::is_key_pressed(Key physical_key) const {
    const auto code = static_cast<int32_t>(physical_key);
    return code > 0 && code < static_cast<int32_t>(_keys.size()) && _keys.test(static_cast<size_t>(code));
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    return (_buttons & mouse_button_bit(button)) != 0;
}

bool Input::is_action_pressed(std::string_view action) const {
    for (const auto& e : InputMap::singleton().action_events(action)) {
        if (const auto* k = dynamic_cast<const InputEventKey*>(e.get()); k && is_key_pressed(k->physical_key))
            return true;
        if (const auto* b = dynamic_cast<const InputEventMouseButton*>(e.get());
            b && is_mouse_button_pressed(b->button))
            return true;
    }
    return false;
}

}  // namespace khv::platform
