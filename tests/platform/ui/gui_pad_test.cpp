// The controls driven by a game pad, through the window's own event path (ScriptedInput).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/platform_info.h"
#include "platform/app/scripted_input.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/scroll_container.h"

namespace khv::platform {
namespace {

// Takes every pad button release in the input pass, before the controls.
class ReleaseEater : public Node {
public:
    ReleaseEater() { set_process_input(true); }
    int eaten = 0;

protected:
    void _input(InputEvent& event) override {
        if (auto* b = dynamic_cast<InputEventJoypadButton*>(&event); b != nullptr && !b->pressed) {
            event.set_handled();
            ++eaten;
        }
    }
};

// A column of three buttons and one to the right of the top one:
//
//   [Первая] [Справа]
//   [Вторая]
//   [Третья]
class GuiPadTest : public ::testing::Test {
protected:
    GuiPadTest() : loop(tree), input(tree) {
        loop.set_fixed_step(true);
        Input::main().reset();
        Viewport::of(tree).set_screen_size({1280, 720});
        first = button("Первая", 100, 100);
        second = button("Вторая", 100, 200);
        third = button("Третья", 100, 300);
        right = button("Справа", 400, 100);
        frame();
    }
    ~GuiPadTest() override { Input::main().reset(); }
    Button* button(const std::string& text, float x, float y) {
        auto* b = tree.root()->create_child<Button>(text);
        b->set_offset(Side::LEFT, x);
        b->set_offset(Side::TOP, y);
        b->set_offset(Side::RIGHT, x + 200);
        b->set_offset(Side::BOTTOM, y + 50);
        b->pressed.connect(b, [this, text] { pressed += text + ";"; });
        return b;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) loop.iterate(0);
        GuiManager::of(tree).update_layout();
    }
    void press(JoyButton b) {
        input.press_pad_button(b);
        input.release_pad_button(b);
    }
    std::string focused() {
        Control* f = gui().focused();
        return f != nullptr ? f->display_text() : std::string("-");
    }
    GuiManager& gui() { return GuiManager::of(tree); }
    static int frames_for(double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-9)); }

    SceneTree tree;
    MainLoop loop;
    ScriptedInput input;
    Button *first, *second, *third, *right;
    std::string pressed;
};

TEST_F(GuiPadTest, TheDpadMovesTheFocusAndAPressesWhatTheRingShows) {
    // Nothing focused: the first D-pad press only shows where the focus stands.
    press(JoyButton::DPAD_DOWN);
    EXPECT_EQ(focused(), "Первая");
    EXPECT_TRUE(gui().focus_visible());
    press(JoyButton::DPAD_DOWN);
    EXPECT_EQ(focused(), "Вторая");
    press(JoyButton::DPAD_DOWN);
    press(JoyButton::DPAD_UP);
    EXPECT_EQ(focused(), "Вторая");
    press(JoyButton::DPAD_UP);
    press(JoyButton::DPAD_RIGHT);
    EXPECT_EQ(focused(), "Справа");
    EXPECT_EQ(pressed, "") << "moving presses nothing";
    press(JoyButton::A);
    EXPECT_EQ(pressed, "Справа;");
    // Buttons that are not the pad's navigation are left to the game.
    press(JoyButton::X);
    press(JoyButton::START);
    EXPECT_EQ(focused(), "Справа");
    EXPECT_EQ(pressed, "Справа;");
}

TEST_F(GuiPadTest, AWithNoRingShownOnlyShowsItFirst) {
    // A mouse click focuses without the ring: A must not act on a choice the player cannot see.
    input.press_mouse({200, 325});
    input.release_mouse({200, 325});
    ASSERT_EQ(pressed, "Третья;");
    ASSERT_EQ(focused(), "Третья");
    ASSERT_FALSE(gui().focus_visible());
    press(JoyButton::A);
    EXPECT_EQ(pressed, "Третья;");
    EXPECT_TRUE(gui().focus_visible());
    press(JoyButton::A);
    EXPECT_EQ(pressed, "Третья;Третья;");

    // With nothing focused at all A shows the first control.
    gui().set_focus(nullptr);
    press(JoyButton::A);
    EXPECT_EQ(focused(), "Первая");
    EXPECT_EQ(pressed, "Третья;Третья;");
}

TEST_F(GuiPadTest, AStickPushedPastHalfWaySteps_AndRepeatsWhileHeld) {
    press(JoyButton::DPAD_DOWN);  // the ring on "Первая"
    // A small lean does nothing; past half way the stick steps once, by its larger component.
    input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, 0.4f});
    EXPECT_EQ(focused(), "Первая");
    input.move_pad_stick(JoyAxis::LEFT_X, {0.3f, 0.9f});
    EXPECT_EQ(focused(), "Вторая");
    // Held: no second step before the delay, then one every interval.
    frame(frames_for(GuiManager::PAD_REPEAT_DELAY) - 1);
    EXPECT_EQ(focused(), "Вторая");
    frame(1);
    EXPECT_EQ(focused(), "Третья");
    frame(frames_for(GuiManager::PAD_REPEAT_INTERVAL));
    EXPECT_EQ(focused(), "Третья") << "nothing lies below the last one";
    // Swung round to the other side, it steps that way at once.
    input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, -0.9f});
    EXPECT_EQ(focused(), "Вторая");
    // Let back to rest it stops; a new push steps again.
    input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, 0.0f});
    frame(60);
    EXPECT_EQ(focused(), "Вторая");
    input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, -1.0f});
    EXPECT_EQ(focused(), "Первая");
    EXPECT_EQ(pressed, "");
}

TEST_F(GuiPadTest, AHeldDpadRepeatsOnlyWhileThePadStillHoldsIt) {
    press(JoyButton::DPAD_DOWN);
    input.press_pad_button(JoyButton::DPAD_DOWN);
    EXPECT_EQ(focused(), "Вторая");
    frame(frames_for(GuiManager::PAD_REPEAT_DELAY));
    EXPECT_EQ(focused(), "Третья");
    input.release_pad_button(JoyButton::DPAD_DOWN);
    frame(60);
    EXPECT_EQ(focused(), "Третья");
    input.press_pad_button(JoyButton::DPAD_UP);
    EXPECT_EQ(focused(), "Вторая");
    // Unplugged while held: its release comes from the translator, and the repeat ends.
    input.unplug_pad();
    frame(60);
    EXPECT_EQ(focused(), "Вторая");

    // A release that a game node takes before the controls see it still ends the repeat.
    auto* eater = tree.root()->create_child<ReleaseEater>();
    input.press_pad_button(JoyButton::DPAD_DOWN);
    EXPECT_EQ(focused(), "Третья");
    input.release_pad_button(JoyButton::DPAD_DOWN);
    ASSERT_EQ(eater->eaten, 1);
    input.press_pad_button(JoyButton::DPAD_UP);  // a fresh hold from "Третья"...
    EXPECT_EQ(focused(), "Вторая");
    input.release_pad_button(JoyButton::DPAD_UP);  // ...let go unseen by the controls
    frame(60);
    EXPECT_EQ(focused(), "Вторая");
}

TEST_F(GuiPadTest, BClosesADialogAsTheBackButtonDoesButNeverQuits) {
    PlatformInfo& platform = PlatformInfo::main();
    const bool quit_on_back = platform.quit_on_go_back();
    platform.set_quit_on_go_back(true);
    auto* dialog = tree.root()->create_child<AcceptDialog>();
    dialog->set_text("Сохранить?");
    dialog->popup_centered();
    frame();
    ASSERT_TRUE(dialog->is_visible());
    // Inside the dialog the pad reaches only the dialog's own controls.
    press(JoyButton::DPAD_DOWN);
    EXPECT_EQ(gui().focused(), dialog->ok_button());
    press(JoyButton::B);
    frame();
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_FALSE(tree.quit_requested()) << "a pad's B steps back, never out of the program";
    press(JoyButton::B);
    EXPECT_FALSE(tree.quit_requested());
    // The system back button still quits where the platform would.
    input.press_key(Key::AC_BACK);
    EXPECT_TRUE(tree.quit_requested());
    platform.set_quit_on_go_back(quit_on_back);
}

TEST_F(GuiPadTest, AFocusMovedOutOfAScrollAreasSightScrollsItIntoView) {
    // A list of eight buttons of 60 units in an area 200 units high, right of the column.
    auto* area = tree.root()->create_child<ScrollContainer>();
    area->set_offset(Side::LEFT, 700);
    area->set_offset(Side::TOP, 100);
    area->set_offset(Side::RIGHT, 1000);
    area->set_offset(Side::BOTTOM, 300);
    auto* list = area->create_child<VBoxContainer>();
    list->add_theme_constant_override("separation", 0);
    std::vector<Button*> items;
    for (int i = 1; i <= 8; ++i) {
        items.push_back(list->create_child<Button>("Пункт " + std::to_string(i)));
        items.back()->set_custom_minimum_size({200, 60});
    }
    frame();
    const auto in_sight = [&](Control* c) {
        const Rect2 r = c->global_rect(), a = area->global_rect();
        return r.position.y >= a.position.y - 0.01f &&
               r.position.y + r.size.y <= a.position.y + a.size.y + 0.01f;
    };
    gui().set_focus(items[0], true);
    for (int i = 1; i < 8; ++i) {
        press(JoyButton::DPAD_DOWN);
        ASSERT_EQ(gui().focused(), items[i]) << i;
        EXPECT_TRUE(in_sight(items[i])) << i << " at scroll " << area->scroll();
    }
    EXPECT_FLOAT_EQ(area->scroll(), area->max_scroll()) << "just enough to show the last one";
    for (int i = 6; i >= 0; --i) {
        press(JoyButton::DPAD_UP);
        ASSERT_EQ(gui().focused(), items[i]) << i;
        EXPECT_TRUE(in_sight(items[i])) << i;
    }
    EXPECT_FLOAT_EQ(area->scroll(), 0.0f);
    // A click on a control in sight scrolls nothing.
    area->set_scroll(50);
    frame();
    input.press_mouse(items[2]->global_rect().center());
    input.release_mouse(items[2]->global_rect().center());
    EXPECT_EQ(gui().focused(), items[2]);
    EXPECT_FLOAT_EQ(area->scroll(), 50.0f);
}

}  // namespace
}  // namespace khv::platform
