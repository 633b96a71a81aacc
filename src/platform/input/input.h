#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/input/key.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class InputEvent;
enum class MouseButton : uint8_t;

// What is held down right now: keys by physical code, mouse buttons, the pointer's position. The
// application runner feeds it every event before dispatching it; tests may feed it by hand.
class Input {
public:
    static Input& main();

    void feed(const InputEvent& event);
    // Forgets everything held (the window lost the focus: releases will not arrive).
    void release_all();

    bool is_key_pressed(Key physical_key) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    // Whether any key bound to `action` is held.
    bool is_action_pressed(std::string_view action) const;
    // The last mouse position, in view units.
    Vec2 mouse_position() const { return _mouse; }

private:
    std::bitset<512> _keys;
    uint32_t _buttons = 0;
    Vec2 _mouse;
};

}  // namespace khv::platform
