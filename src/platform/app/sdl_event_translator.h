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
// auto-repeat, typed text and input-method compositions.
class SdlEventTranslator {
public:
    // Appends the input events that `event` stands for (none for non-input events). `pixel_ratio` is
    // drawable pixels per window coordinate (above 1 on high-density screens).
    void translate(const SDL_Event& event, const Viewport& viewport, float pixel_ratio,
                   std::vector<std::unique_ptr<InputEvent>>& out);
    // Cancels every finger still down (the window lost the focus): one cancelled release each.
    void cancel_touches(std::vector<std::unique_ptr<InputEvent>>& out);
    int fingers_down() const;

private:
    int finger_index(int64_t finger_id, bool allocate);

    std::vector<int64_t> _fingers;  // finger index -> SDL finger id, -1 when free
    std::vector<Vec2> _finger_pos;
    Vec2 _mouse;
    int _buttons = 0;
};

}  // namespace khv::platform
