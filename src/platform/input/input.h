#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class InputEvent;
enum class MouseButton : uint8_t;

// What is held down right now: keys by physical code, mouse buttons, the pointer's position, game pads'
// buttons and axes. The
// application runner feeds it every event before dispatching it; tests may feed it by hand.
class Input {
public:
    // The kind of device the player last used deliberately: a press of a key, a mouse button (not one
    // made up from a touch), a finger, a pad button, or a pad's stick or trigger leaving its rest.
    enum class Kind { NONE, KEYS_AND_MOUSE, TOUCH, PAD };

    static Input& main();

    void feed(const InputEvent& event);
    // Forgets everything held (the window lost the focus: releases will not arrive).
    void release_all();
    // Forgets everything, the last kind of input too (for tests that start afresh).
    void reset();
    Kind last_kind() const { return _last_kind; }

    bool is_key_pressed(Key physical_key) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    // Whether any key bound to `action` is held.
    bool is_action_pressed(std::string_view action) const;
    // The last mouse position, in view units.
    Vec2 mouse_position() const { return _mouse; }
    bool is_joy_button_pressed(int device, JoyButton button) const;
    // The axis's value after the dead zones (0 for a pad or axis never heard of).
    float joy_axis(int device, JoyAxis axis) const;

private:
    struct Pad {
        uint32_t buttons = 0;
        float axes[JOY_AXIS_COUNT] = {};
    };
    std::vector<Pad> _pads;
    Kind _last_kind = Kind::NONE;
    std::bitset<512> _keys;
    uint32_t _buttons = 0;
    Vec2 _mouse;
};

}  // namespace khv::platform
