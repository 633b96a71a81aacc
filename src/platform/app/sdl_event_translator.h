#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vec2.h"

union SDL_Event;

namespace khv::platform {

class InputEvent;
class Viewport;

// Turns SDL's events into the engine's input events, in view units: mouse buttons, wheel and motion
// (marked when SDL made them up from a touch), touches with small finger indices (0 for the first
// finger down, reused once lifted), and keys with their physical and logical codes, modifiers and
// auto-repeat, typed text and input-method compositions, and game pads' buttons and axes (small pad
// numbers like the fingers', the axes through the dead zones of JoyDeadZone; an unplugged pad lets go
// of everything it held).
class SdlEventTranslator {
public:
    // Appends the input events that `event` stands for (none for non-input events). `pixel_ratio` is
    // drawable pixels per window coordinate (above 1 on high-density screens).
    void translate(const SDL_Event& event, const Viewport& viewport, float pixel_ratio,
                   std::vector<std::unique_ptr<InputEvent>>& out);
    // Cancels every finger still down (the window lost the focus): one cancelled release each.
    void cancel_touches(std::vector<std::unique_ptr<InputEvent>>& out);
    int fingers_down() const;
    // Pads that sent something and have not been unplugged since.
    int pads_known() const;

private:
    struct Pad {
        int32_t id = -1;  // SDL's joystick instance id, -1 when the slot is free
        float raw[6] = {};
        float value[6] = {};
        uint32_t buttons = 0;
    };
    int finger_index(int64_t finger_id, bool allocate);
    int pad_index(int32_t instance_id, bool allocate);
    void pad_axis(int pad, int axis, float raw, std::vector<std::unique_ptr<InputEvent>>& out);
    void set_pad_value(int pad, int axis, float value, std::vector<std::unique_ptr<InputEvent>>& out);
    void release_pad(int pad, std::vector<std::unique_ptr<InputEvent>>& out);

    std::vector<Pad> _pads;

    std::vector<int64_t> _fingers;  // finger index -> SDL finger id, -1 when free
    std::vector<Vec2> _finger_pos;
    Vec2 _mouse;
    int _buttons = 0;
};

}  // namespace khv::platform
