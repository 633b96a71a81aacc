#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/vec2.h"

namespace khv::platform {

// The buttons of a game pad, by place, named as on the common two-stick pads (A is the lower face
// button, B the right one, X the left one, Y the upper one), numbered as SDL's game controllers number
// them.
enum class JoyButton : int8_t {
    INVALID = -1,
    A = 0,
    B,
    X,
    Y,
    BACK,
    GUIDE,
    START,
    LEFT_STICK,
    RIGHT_STICK,
    LEFT_SHOULDER,
    RIGHT_SHOULDER,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
};
constexpr int JOY_BUTTON_COUNT = 15;

// The axes of a game pad: two sticks (x to the right, y down, -1 to 1) and two triggers (0 to 1).
enum class JoyAxis : int8_t {
    INVALID = -1,
    LEFT_X = 0,
    LEFT_Y,
    RIGHT_X,
    RIGHT_Y,
    TRIGGER_LEFT,
    TRIGGER_RIGHT
};
constexpr int JOY_AXIS_COUNT = 6;

// What the pads' dead zones leave of a raw reading. A stick's dead zone is round: the stick's
// direction is kept, its length from STICK_DEAD_ZONE to STICK_FULL is stretched over 0 to 1, shorter
// lengths read 0 and longer ones 1 (so worn sticks still reach full deflection, and a diagonal past the
// round gate reads no more than a straight push). A trigger reads 0 up to TRIGGER_DEAD_ZONE and 1 from
// STICK_FULL on.
struct JoyDeadZone {
    static constexpr float STICK_DEAD_ZONE = 0.2f;
    static constexpr float STICK_FULL = 0.95f;
    static constexpr float TRIGGER_DEAD_ZONE = 0.1f;

    // `raw` components from -1 to 1, as the hardware reports them.
    static Vec2 stick(Vec2 raw);
    static float trigger(float raw);
};

// The name a player reads for a pad button ("A", "Start", "LB", "D-pad up"), untranslated as key names
// are; "" for INVALID.
std::string joy_button_display_name(JoyButton button);
// The button whose display name is `name`, letters compared without case; nothing for another name.
std::optional<JoyButton> joy_button_from_name(std::string_view name);

}  // namespace khv::platform
