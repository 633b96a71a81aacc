/*
 * Drives a scene tree with scripted mouse, touch, key and text input and checks what the nodes
 * receive. The fixture joins a tree, a main loop and a ScriptedInput; a test adds its nodes, calls
 * frame() once to lay them out and then feeds input, whose effects are visible as soon as each
 * call returns. Positions are given in screen pixels and arrive halved in view units.
 * Input::main() and PlatformInfo::main() are shared beyond one test, so what is pressed is
 * released and what is changed is put back.
 */
#include "platform/app/scripted_input.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/platform_info.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/line_edit.h"

namespace khv::platform {
namespace {

// Keeps the keys that reach the tree's last input pass.
class KeyLog : public Node {
public:
    // The node has to ask for unhandled input; the log would stay empty without this.
    KeyLog() { set_process_unhandled_input(true); }
    std::vector<std::string> seen;

protected:
    void _unhandled_input(InputEvent& event) override {
        // An entry holds the name of the physical key, the direction and the code the layout
        // gives: E pressed reads "E down 101", where 101 is the letter e.
        if (auto* key = dynamic_cast<InputEventKey*>(&event))
            seen.push_back(key_display_name(key->physical_key) + (key->pressed ? " down" : " up") + " " +
                           std::to_string(key->key));
    }
};

// On a screen twice the view's size, as on a high-density display.
class ScriptedInputTest : public ::testing::Test {
protected:
    ScriptedInputTest() : loop(tree), input(tree) {
        loop.set_fixed_step(true);
        Viewport::of(tree).set_screen_size({2560, 1440});
    }
    // The layout must be up to date before a click, because the button's offsets become the
    // rectangle that is hit only when the layout runs.
    void frame() {
        loop.iterate(0);
        GuiManager::of(tree).update_layout();
    }
    // The tree is declared first because the loop and the input are built from it; members are
    // built in this order and destroyed in reverse.
    SceneTree tree;
    MainLoop loop;
    ScriptedInput input;
};

// The button covers 100 to 300 by 100 to 150 in the view, which is 200 to 600 by 200 to 300 on the
// screen. The first click, at (200, 125), would land on it if screen pixels were taken for view
// units, so it has to have no effect.
TEST_F(ScriptedInputTest, APressAndReleaseInScreenPixelsClicksTheButtonThere) {
    auto* button = tree.root()->create_child<Button>("Играть");
    button->set_offset(Side::LEFT, 100);
    button->set_offset(Side::TOP, 100);
    button->set_offset(Side::RIGHT, 300);
    button->set_offset(Side::BOTTOM, 150);
    int presses = 0;
    button->pressed.connect(button, [&presses] { ++presses; });
    frame();

    // View (200, 125) is screen (400, 250); screen (200, 125) lies outside the button.
    input.press_mouse({200, 125});
    input.release_mouse({200, 125});
    EXPECT_EQ(presses, 0);
    input.press_mouse({400, 250});
    EXPECT_TRUE(Input::main().is_mouse_button_pressed(MouseButton::LEFT)) << "the held state is fed first";
    input.release_mouse({400, 250});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Input::main().is_mouse_button_pressed(MouseButton::LEFT));
    EXPECT_EQ(Input::main().mouse_position(), (Vec2{200, 125}));

    // A press that leaves the button before its release does not act, as with a real pointer.
    input.press_mouse({400, 250});
    // Screen (1000, 1000) is view (500, 500), well outside the button.
    input.move_mouse({1000, 1000});
    input.release_mouse({1000, 1000});
    EXPECT_EQ(presses, 1);
}

// Keeps the touches and the made-up mouse presses that reach the tree's first input pass.
class TouchLog : public Node {
public:
    TouchLog() { set_process_input(true); }
    std::vector<std::string> seen;

protected:
    void _input(InputEvent& event) override {
        // The position is logged in view units, rounded to whole numbers, so a tap at screen (400,
        // 250) ends in "200,125".
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event))
            seen.push_back(std::string(touch->pressed ? "finger down " : "finger up ") +
                           std::to_string(touch->index) + " " +
                           std::to_string(std::lround(touch->position.x)) + "," +
                           std::to_string(std::lround(touch->position.y)));
        if (auto* button = dynamic_cast<InputEventMouseButton*>(&event))
            seen.push_back(std::string(button->pressed ? "mouse down" : "mouse up") +
                           (button->emulated_from_touch ? " from touch" : ""));
    }
};

// The order matters as well: for both the press and the release, the made-up mouse event reaches
// the nodes before the touch it was made from.
TEST_F(ScriptedInputTest, ATapIsAFingersTouchWithTheMouseEventsMadeUpFromIt) {
    auto* log = tree.root()->create_child<TouchLog>();
    auto* button = tree.root()->create_child<Button>("Играть");
    button->set_offset(Side::LEFT, 100);
    button->set_offset(Side::TOP, 100);
    button->set_offset(Side::RIGHT, 300);
    button->set_offset(Side::BOTTOM, 150);
    int presses = 0;
    button->pressed.connect(button, [&presses] { ++presses; });
    frame();
    input.tap({400, 250});
    EXPECT_EQ(presses, 1) << "buttons act on the mouse events made up from a touch";
    EXPECT_EQ(log->seen, (std::vector<std::string>{"mouse down from touch", "finger down 0 200,125",
                                                   "mouse up from touch", "finger up 0 200,125"}));
}

TEST_F(ScriptedInputTest, KeysCarryTheirPlaceAndLayoutCodeAndTheBackKeyIsTheBackRequest) {
    auto* log = tree.root()->create_child<KeyLog>();
    int back_requests = 0;
    PlatformInfo& platform = PlatformInfo::main();
    const bool quit_on_back = platform.quit_on_go_back();
    // With quitting on back switched off, the back key only raises the signal that is counted here
    // and does not ask the tree to quit.
    platform.set_quit_on_go_back(false);
    const auto connection = platform.go_back_requested.connect(log, [&back_requests] { ++back_requests; });
    frame();

    input.press_key(Key::E);
    input.release_key(Key::E);
    input.press_key(Key::ESCAPE);
    input.release_key(Key::ESCAPE);
    // Escape arrives as an ordinary key and leaves the count of back requests at 0; only AC_BACK
    // raises one.
    EXPECT_EQ(log->seen,
              (std::vector<std::string>{"E down 101", "E up 101", "Escape down 27", "Escape up 27"}));
    EXPECT_EQ(back_requests, 0);
    input.press_key(Key::AC_BACK);
    input.release_key(Key::AC_BACK);
    EXPECT_EQ(back_requests, 1) << "only the press asks to go back";

    // The signal belongs to the shared object, so the listener must go before back_requests, which
    // it refers to, leaves scope.
    platform.go_back_requested.disconnect(connection);
    platform.set_quit_on_go_back(quit_on_back);
}

TEST_F(ScriptedInputTest, LongTypedTextArrivesWholeInPiecesCutBetweenCharacters) {
    auto* field = tree.root()->create_child<LineEdit>();
    field->set_offset(Side::RIGHT, 600);
    // The limit is far above the 40 characters typed, so the field itself cuts nothing and a loss
    // could only come from the pieces.
    field->set_max_length(200);
    frame();
    // Typed text goes to the control that has the focus, so the field must take it first.
    field->grab_focus();
    // Forty two-byte letters: more than one of SDL's 31-byte pieces, and 31 is odd.
    const std::string text = "Двор у самого синего моря и высоких гор!";
    // In UTF-8 the text is 72 bytes, so it takes at least three pieces. A character cut in two
    // would not come out the same in the field.
    input.type_text(text);
    EXPECT_EQ(field->text(), text);
}

}  // namespace
}  // namespace khv::platform
