/*
 * Checks how the option button's popup list responds to fingers: following one finger, choosing on
 * lift, closing on cancel, and using taller rows when a tap opened it. Touch events are pushed
 * through the UI fixture at positions computed from the list's actual geometry, and results are
 * read from the button's signal, its selection and the list's visibility. Frames are run between
 * steps so that layout and visibility are up to date before they are used.
 */
#include "game/ui/touch_option_button.h"

#include <functional>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "platform/ui/popup_menu.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Besides sending the event, this expects it to be consumed, so it suits only touches that
// something in the tree must handle. A lift is pressed = false, and canceled marks a lift that
// must not choose.
void finger(UiFixture& ui, int index, Vec2 at, bool pressed, bool canceled = false) {
    InputEventScreenTouch t;
    t.index = index;
    t.position = at;
    t.pressed = pressed;
    t.canceled = canceled;
    ui.push(t);
    EXPECT_TRUE(t.is_handled());
}

// Opens a three-entry list from code rather than by touch, so no finger is being followed yet.
// Entry 0 is selected first, which gives the cancel test a known value to compare with.
struct Picker {
    UiFixture ui;
    TouchOptionButton* button = nullptr;
    Picker() {
        button = ui.tree.root()->create_child<TouchOptionButton>();
        button->set_anchors_preset(LayoutPreset::TOP_LEFT);
        button->set_offset(Side::LEFT, 100);
        button->set_offset(Side::TOP, 100);
        button->set_offset(Side::RIGHT, 340);
        button->set_offset(Side::BOTTOM, 150);
        for (const char* item : {"Русский", "English", "العربية"}) button->add_item(item);
        button->select(0);
        ui.frames();
        button->show_popup();
        ui.frames();
    }
    Vec2 item_centre(int index) const {
        const PopupMenu* list = button->popup_menu();
        const Rect2 r = list->global_rect();
        const float h = list->item_height();
        // Items are stacked from the list's top inside its padding; aim at the middle of the row.
        const float pad = (r.size.y - h * static_cast<float>(list->item_count())) / 2.0f;
        // Padding is whatever height the rows leave over, split evenly. With a list 130 high and
        // three rows of 40, pad is 5 and the centre of entry 2 lies 5 + 40 * 2.5 = 105 below the
        // top.
        return {r.position.x + r.size.x / 2.0f, r.position.y + pad + h * (static_cast<float>(index) + 0.5f)};
    }
};

TEST(TouchOptionButton, FingerLiftedOverAnEntryChoosesIt) {
    Picker p;
    ASSERT_TRUE(p.button->popup_menu()->is_visible_in_tree());
    int picked = -1;
    p.button->item_selected.connect([&](int index) { picked = index; });
    finger(p.ui, 0, p.item_centre(2), true);
    EXPECT_EQ(p.button->followed_finger(), 0);
    // A second finger meanwhile is swallowed and not followed.
    finger(p.ui, 1, p.item_centre(1), true);
    // Lifting the second finger over an entry must not end the tracking of finger 0, whose own
    // lift makes the choice.
    finger(p.ui, 1, p.item_centre(1), false);
    EXPECT_EQ(p.button->followed_finger(), 0);
    finger(p.ui, 0, p.item_centre(2), false);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(p.button->followed_finger(), -1);
}

TEST(TouchOptionButton, CancelClosesTheList) {
    Picker p;
    finger(p.ui, 3, p.item_centre(1), true);
    // The cancel arrives over entry 1, yet the selection must stay at 0: the position counts only
    // for a real lift.
    finger(p.ui, 3, p.item_centre(1), false, true);
    p.ui.frames();
    EXPECT_FALSE(p.button->popup_menu()->is_visible_in_tree());
    EXPECT_EQ(p.button->selected(), 0);
}

TEST(TouchOptionButton, AListOpenedByAFingerHasFingerSizedRowsThatAFingerCanPick) {
    // The language list of thirteen names: opened by a tap its rows are as tall as the menu's buttons,
    // and it still fits the view; the mouse and the keyboard open it with the toolkit's slimmer rows.
    UiFixture ui;
    auto* button = ui.tree.root()->create_child<TouchOptionButton>();
    button->set_anchors_preset(LayoutPreset::TOP_LEFT);
    button->set_offset(Side::LEFT, 700);
    button->set_offset(Side::TOP, 30);
    button->set_offset(Side::RIGHT, 850);
    button->set_offset(Side::BOTTOM, 76);
    for (const char* name : {"Русский", "English", "简体中文", "हिन्दी", "Español", "Français", "العربية",
                             "Português", "বাংলা", "اردو", "Bahasa Indonesia", "Deutsch", "日本語"})
        button->add_item(name);
    button->select(0);
    ui.frames();
    const Vec2 centre = button->global_rect().center();
    PopupMenu* list = button->popup_menu();
    struct Case {
        const char* how;
        std::function<void()> open;
        bool finger;
    };
    // All cases share one button and one list, so their order matters. The last tap follows a
    // mouse click to show that the row height is decided at each opening and slim rows do not
    // stick.
    const Case cases[] = {
        {"a tap",
         [&] {
             // The third argument makes the click a touch; the mouse case leaves it out.
             ui.click(centre, true, true);
             ui.click(centre, false, true);
         },
         true},
        {"a mouse click",
         [&] {
             ui.click(centre, true);
             ui.click(centre, false);
         },
         false},
        {"a tap after the mouse",
         [&] {
             ui.click(centre, true, true);
             ui.click(centre, false, true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        ui.frames();
        ASSERT_TRUE(list->is_visible_in_tree());
        const float row = list->item_rect(0).size.y;
        if (c.finger) {
            EXPECT_GE(row, TouchOptionButton::FINGER_ROW_HEIGHT);
        } else {
            EXPECT_LT(row, TouchOptionButton::FINGER_ROW_HEIGHT);
        }
        const Rect2 r = list->global_rect();
        EXPECT_GE(r.position.y, 0.0f);
        // The view is 720 units high, so all thirteen rows must fit even at finger height.
        EXPECT_LE(r.end().y, 720.0f);
        // A finger on the last row picks the last language.
        if (c.finger) {
            int picked = -1;
            const int last = list->item_count() - 1;
            const Rect2 item = list->item_rect(last);
            // item_rect() is relative to the list, so the list's position is added to get a point
            // in the view.
            const Vec2 at = r.position + item.center();
            button->item_selected.connect([&picked](int index) { picked = index; });
            finger(ui, 0, at, true);
            finger(ui, 0, at, false);
            EXPECT_EQ(picked, last);
            // The handler refers to picked, which ends with this block, so it must be disconnected
            // before a later choice could call it.
            button->item_selected.disconnect_all();
            button->select(0);
        } else {
            // A mouse-opened list gets no choice here, so it is closed directly; the next case
            // needs to start from a closed list.
            list->close();
        }
        ui.frames();
        EXPECT_FALSE(list->is_visible_in_tree());
    }
}

}  // namespace
}  // namespace khv::game
