/*
 * Turns raw stick and trigger readings into values with the dead zones taken out, and converts pad
 * buttons to their display names and back. The reverse lookup searches the forward one, so the
 * switch is the single list of names.
 */
#include "platform/input/joypad.h"

#include <algorithm>
#include <cctype>

namespace khv::platform {

namespace {

// Maps dead..full linearly onto 0..1 and clamps the rest; full must be greater than dead. A
// trigger at 0.525 gives (0.525 - 0.1) / (0.95 - 0.1) = 0.5.
float stretch(float length, float dead, float full) {
    return std::clamp((length - dead) / (full - dead), 0.0f, 1.0f);
}

}  // namespace

Vec2 JoyDeadZone::stick(Vec2 raw) {
    const float length = raw.length();
    // Also keeps a centred stick, whose length is 0, away from the division below.
    if (length <= STICK_DEAD_ZONE) return {};
    // Dividing by the length leaves only the direction, which the stretched length then scales.
    // (0.575, 0) stretches to 0.375 / 0.75 = 0.5 and becomes (0.5, 0).
    return raw * (stretch(length, STICK_DEAD_ZONE, STICK_FULL) / length);
}

float JoyDeadZone::trigger(float raw) { return stretch(raw, TRIGGER_DEAD_ZONE, STICK_FULL); }

std::string joy_button_display_name(JoyButton button) {
    switch (button) {
        case JoyButton::A:
            return "A";
        case JoyButton::B:
            return "B";
        case JoyButton::X:
            return "X";
        case JoyButton::Y:
            return "Y";
        case JoyButton::BACK:
            return "Back";
        case JoyButton::GUIDE:
            return "Guide";
        case JoyButton::START:
            return "Start";
        case JoyButton::LEFT_STICK:
            return "LS";
        case JoyButton::RIGHT_STICK:
            return "RS";
        case JoyButton::LEFT_SHOULDER:
            return "LB";
        case JoyButton::RIGHT_SHOULDER:
            return "RB";
        case JoyButton::DPAD_UP:
            return "D-pad up";
        case JoyButton::DPAD_DOWN:
            return "D-pad down";
        case JoyButton::DPAD_LEFT:
            return "D-pad left";
        case JoyButton::DPAD_RIGHT:
            return "D-pad right";
        case JoyButton::INVALID:
            break;
    }
    return {};
}

std::optional<JoyButton> joy_button_from_name(std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // tolower is undefined for negative values, which a plain char can hold, hence
                   // the casts.
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // Relies on the buttons being numbered from 0 to JOY_BUTTON_COUNT - 1 without gaps.
    for (int i = 0; i < JOY_BUTTON_COUNT; ++i) {
        const auto button = static_cast<JoyButton>(i);
        if (!name.empty() && same(joy_button_display_name(button), name)) return button;
    }
    return std::nullopt;
}

}  // namespace khv::platform
