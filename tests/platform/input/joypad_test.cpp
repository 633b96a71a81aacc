#include "platform/input/joypad.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_event.h"

namespace khv::platform {
namespace {

TEST(JoyDeadZone, AStickKeepsItsDirectionAndStretchesItsLengthBetweenTheZones) {
    struct Case {
        Vec2 raw;
        float length;  // expected length after the dead zone
    };
    const float dead = JoyDeadZone::STICK_DEAD_ZONE, full = JoyDeadZone::STICK_FULL;
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.0f},
        {{0.19f, 0.0f}, 0.0f},                         // inside the dead zone
        {{0.12f, -0.12f}, 0.0f},                       // 0.17 long: inside, though each axis is small
        {{0.0f, dead + (full - dead) / 2}, 0.5f},      // half way between the zones
        {{-(dead + (full - dead) / 4), 0.0f}, 0.25f},  // a quarter, to the left
        {{0.6f, 0.8f}, 1.0f},                          // a whole push on a slant
        {{0.96f, 0.0f}, 1.0f},                         // past STICK_FULL: full deflection
        {{1.0f, 1.0f}, 1.0f},  // a square gate's corner reads no more than a straight push
    };
    for (const Case& c : cases) {
        const Vec2 v = JoyDeadZone::stick(c.raw);
        EXPECT_NEAR(v.length(), c.length, 1e-5f) << c.raw.x << "," << c.raw.y;
        if (c.length > 0) {
            // Same direction: the cross product vanishes and the dot product is positive.
            EXPECT_NEAR(v.cross(c.raw), 0.0f, 1e-5f) << c.raw.x << "," << c.raw.y;
            EXPECT_GT(v.dot(c.raw), 0.0f);
        }
    }
    // A stick just past the dead zone starts from nothing, with no jump.
    EXPECT_LT(JoyDeadZone::stick({dead + 0.001f, 0.0f}).length(), 0.002f);
}

TEST(JoyDeadZone, ATriggerReadsNothingUpToItsZoneAndFullNearItsEnd) {
    const struct {
        float raw, value;
    } cases[] = {{0.0f, 0.0f},
                 {JoyDeadZone::TRIGGER_DEAD_ZONE, 0.0f},
                 {(JoyDeadZone::TRIGGER_DEAD_ZONE + JoyDeadZone::STICK_FULL) / 2, 0.5f},
                 {JoyDeadZone::STICK_FULL, 1.0f},
                 {1.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(JoyDeadZone::trigger(c.raw), c.value, 1e-5f) << c.raw;
}

TEST(JoyButtonNames, EveryButtonIsFoundAgainByItsNameWhateverTheCase) {
    for (int i = 0; i < JOY_BUTTON_COUNT; ++i) {
        const auto button = static_cast<JoyButton>(i);
        const std::string name = joy_button_display_name(button);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(joy_button_from_name(name), button) << name;
    }
    EXPECT_EQ(joy_button_display_name(JoyButton::A), "A");
    EXPECT_EQ(joy_button_from_name("start"), JoyButton::START);
    EXPECT_EQ(joy_button_from_name("d-pad DOWN"), JoyButton::DPAD_DOWN);
    EXPECT_EQ(joy_button_display_name(JoyButton::INVALID), "");
    for (const char* none : {"", "Z", "Select", "A "}) EXPECT_FALSE(joy_button_from_name(none)) << none;
}

TEST(InputHeldState, PadsButtonsAxesAndTheLastKindOfInput) {
    Input input;
    InputEventJoypadButton start;
    start.device = 1;
    start.button = JoyButton::START;
    start.pressed = true;
    input.feed(start);
    EXPECT_TRUE(input.is_joy_button_pressed(1, JoyButton::START));
    EXPECT_FALSE(input.is_joy_button_pressed(0, JoyButton::START)) << "per pad";
    EXPECT_EQ(input.last_kind(), Input::Kind::PAD);
    InputEventJoypadMotion lean;
    lean.device = 1;
    lean.axis = JoyAxis::LEFT_Y;
    lean.value = -0.5f;
    input.feed(lean);
    EXPECT_FLOAT_EQ(input.joy_axis(1, JoyAxis::LEFT_Y), -0.5f);
    EXPECT_FLOAT_EQ(input.joy_axis(7, JoyAxis::LEFT_Y), 0.0f) << "a pad never heard of rests";

    // What counts as the player's last kind of input: presses and a stick leaving its rest.
    InputEventMouseButton emulated;
    emulated.button = MouseButton::LEFT;
    emulated.pressed = true;
    emulated.emulated_from_touch = true;
    InputEventKey release;
    release.physical_key = Key::E;
    InputEventJoypadMotion rest;
    rest.axis = JoyAxis::LEFT_X;
    InputEventScreenTouch finger;
    finger.pressed = true;
    InputEventKey key;
    key.physical_key = Key::E;
    key.pressed = true;
    const struct {
        const InputEvent* event;
        Input::Kind after;
    } steps[] = {{&emulated, Input::Kind::PAD}, {&release, Input::Kind::PAD},
                 {&rest, Input::Kind::PAD},     {&finger, Input::Kind::TOUCH},
                 {&lean, Input::Kind::PAD},     {&key, Input::Kind::KEYS_AND_MOUSE}};
    for (const auto& s : steps) {
        input.feed(*s.event);
        EXPECT_EQ(input.last_kind(), s.after);
    }

    // Losing the window's focus lets go of the pads too; only a reset forgets the last kind.
    input.release_all();
    EXPECT_FALSE(input.is_joy_button_pressed(1, JoyButton::START));
    EXPECT_FLOAT_EQ(input.joy_axis(1, JoyAxis::LEFT_Y), 0.0f);
    EXPECT_EQ(input.last_kind(), Input::Kind::KEYS_AND_MOUSE);
    input.reset();
    EXPECT_EQ(input.last_kind(), Input::Kind::NONE);
}

}  // namespace
}  // namespace khv::platform
