// Game pads through the window's own translator: SDL's game controller events as SDL delivers them.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/sdl_event_translator.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

class PadTranslation : public ::testing::Test {
protected:
    // What one SDL event turns into, one word an event: "0:A down", "1:LEFT_X=0.50".
    std::vector<std::string> translate(const SDL_Event& ev) {
        std::vector<std::unique_ptr<InputEvent>> out;
        translator.translate(ev, Viewport::of(tree), 1.0f, out);
        std::vector<std::string> words;
        for (const auto& e : out) {
            if (const auto* b = dynamic_cast<const InputEventJoypadButton*>(e.get())) {
                words.push_back(std::to_string(b->device) + ":" + joy_button_display_name(b->button) +
                                (b->pressed ? " down" : " up"));
            } else if (const auto* m = dynamic_cast<const InputEventJoypadMotion*>(e.get())) {
                static const char* const names[] = {"LEFT_X",  "LEFT_Y",       "RIGHT_X",
                                                    "RIGHT_Y", "TRIGGER_LEFT", "TRIGGER_RIGHT"};
                char value[16];
                std::snprintf(value, sizeof value, "%.2f", m->value);
                words.push_back(std::to_string(m->device) + ":" + names[static_cast<int>(m->axis)] + "=" +
                                value);
            } else {
                words.push_back("other");
            }
        }
        return words;
    }
    std::vector<std::string> button(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = id;
        ev.cbutton.button = static_cast<Uint8>(b);
        ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return translate(ev);
    }
    std::vector<std::string> axis(SDL_JoystickID id, SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.which = id;
        ev.caxis.axis = static_cast<Uint8>(a);
        ev.caxis.value = value;
        return translate(ev);
    }
    std::vector<std::string> unplug(SDL_JoystickID id) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERDEVICEREMOVED;
        ev.cdevice.which = id;
        return translate(ev);
    }
    using Words = std::vector<std::string>;

    SceneTree tree;
    SdlEventTranslator translator;
};

// A raw reading for a share of full deflection.
Sint16 reading(float share) { return static_cast<Sint16>(std::lround(share * 32767.0f)); }

TEST_F(PadTranslation, ButtonsComeWithSmallPadNumbersReusedOnceAPadIsUnplugged) {
    // SDL's instance ids grow with every plug-in; the pads' numbers stay small.
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_A, true), (Words{"0:A down"}));
    EXPECT_EQ(button(12, SDL_CONTROLLER_BUTTON_START, true), (Words{"1:Start down"}));
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_A, true), Words{}) << "a press of a held button is no news";
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_A, false), (Words{"0:A up"}));
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_A, false), Words{});
    EXPECT_EQ(button(30, SDL_CONTROLLER_BUTTON_B, false), Words{}) << "a release from a pad never heard of";
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_INVALID, true), Words{});
    EXPECT_EQ(translator.pads_known(), 2);

    // Unplugging lets go of what the pad held, and frees its number for the next pad.
    EXPECT_EQ(unplug(12), (Words{"1:Start up"}));
    EXPECT_EQ(unplug(12), Words{}) << "gone already";
    EXPECT_EQ(translator.pads_known(), 1);
    EXPECT_EQ(button(40, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), (Words{"1:D-pad down down"}));
    EXPECT_EQ(button(7, SDL_CONTROLLER_BUTTON_X, true), (Words{"0:X down"}));
}

TEST_F(PadTranslation, SticksPassTheirRoundDeadZoneAndMoveBothAxesTogether) {
    // Inside the dead zone nothing is said at all.
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_LEFTX, reading(0.15f)), Words{});
    // Past it the stick's length is stretched: half way between the zones reads 0.5.
    const float half = (JoyDeadZone::STICK_DEAD_ZONE + JoyDeadZone::STICK_FULL) / 2;
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_LEFTX, reading(-half)), (Words{"0:LEFT_X=-0.50"}));
    // The y axis comes in: the round zone rescales the length of both, so x changes too.
    const Words slant = axis(3, SDL_CONTROLLER_AXIS_LEFTY, reading(half));
    const Vec2 expected = JoyDeadZone::stick({-half, half});
    char x[32], y[32];
    std::snprintf(x, sizeof x, "0:LEFT_X=%.2f", expected.x);
    std::snprintf(y, sizeof y, "0:LEFT_Y=%.2f", expected.y);
    EXPECT_EQ(slant, (Words{x, y}));
    // The other stick and the triggers are apart from it.
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_RIGHTY, reading(-1.0f)), (Words{"0:RIGHT_Y=-1.00"}));
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, reading(0.05f)), Words{});
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), (Words{"0:TRIGGER_RIGHT=1.00"}));
    // -32768 is full deflection, not more.
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_RIGHTY, -32768), Words{});

    // Back to rest, x first: the stick then stands straight down, half way; then y inside the zone.
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_LEFTX, 0), (Words{"0:LEFT_X=0.00", "0:LEFT_Y=0.50"}));
    EXPECT_EQ(axis(3, SDL_CONTROLLER_AXIS_LEFTY, reading(0.1f)), (Words{"0:LEFT_Y=0.00"}));

    // An unplugged pad lets its sticks and triggers back to rest.
    EXPECT_EQ(button(3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), (Words{"0:LB down"}));
    EXPECT_EQ(unplug(3), (Words{"0:LB up", "0:RIGHT_Y=0.00", "0:TRIGGER_RIGHT=0.00"}));
}

}  // namespace
}  // namespace khv::platform
