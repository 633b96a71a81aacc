/*
 * Checks the flat list of entries that ControlTree collects from a live scene tree and the text
 * dump made from it. Controls are placed by hand in view units, frames run so that they get their
 * rectangles, and collect then reads class, text, state and rectangles in screen pixels. The
 * entries are matched against a whole dump or looked up by text. They keep pointers to the
 * controls, so the tree has to outlive them.
 */
#include "platform/ui/control_tree.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/check_button.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/scroll_container.h"
#include "ui_fixture.h"

namespace khv::platform {
namespace {

// A small screen: a box of controls placed by hand, on a screen twice the view's size so that every
// rectangle shows the move from view units to screen pixels.
class ControlTreeTest : public ::testing::Test, public testing::UiFixture {
protected:
    // The screen control fills the view, so its entry must cover all 2560 by 1440 pixels and the
    // controls created under it are listed one level deeper.
    ControlTreeTest() {
        Viewport::of(tree).set_screen_size({2560, 1440});
        screen = tree.root()->create_child<Control>("Screen");
        screen->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    }
    // The result points into the caller's vector and is good only while that vector is alive and
    // unchanged. The first match wins when texts repeat, and null means that no entry has the
    // text.
    const ControlTree::Entry* find(const std::vector<ControlTree::Entry>& entries, const std::string& text) {
        for (const auto& e : entries)
            if (e.text == text) return &e;
        return nullptr;
    }
    // With the anchors at the top left, the four offsets are plain distances from the parent's
    // corner, so rect is in the parent's units. Returning T* instead of Control* lets a call go on
    // with the control's own methods.
    template <class T>
    T* place(T* control, Rect2 rect) {
        control->set_anchors_preset(LayoutPreset::TOP_LEFT);
        control->set_offset(Side::LEFT, rect.left());
        control->set_offset(Side::TOP, rect.top());
        control->set_offset(Side::RIGHT, rect.right());
        control->set_offset(Side::BOTTOM, rect.bottom());
        return control;
    }
    Control* screen;
};

TEST_F(ControlTreeTest, ListsVisibleControlsWithTheirTextStateAndScreenPixels) {
    auto* play = place(screen->create_child<Button>("Играть"), {100, 50, 200, 40});
    auto* locked = place(screen->create_child<Button>("Закрыто"), {100, 100, 200, 40});
    locked->set_disabled(true);
    auto* music = place(screen->create_child<CheckButton>("Музыка"), {100, 150, 200, 40});
    music->set_toggle_mode(true);
    music->set_pressed(true, true);
    place(screen->create_child<Label>("Скрыто"), {0, 0, 50, 20})->hide();
    auto* field = place(screen->create_child<LineEdit>(), {400, 50, 200, 40});
    field->set_text("Мой двор");
    // Layers are no controls; what is under a hidden one is not shown.
    auto* layer = tree.root()->create_child<CanvasLayer>("Hidden");
    layer->set_visible(false);
    place(layer->create_child<Label>("Под слоем"), {0, 0, 50, 20});
    frames();
    play->grab_focus();

    const auto entries = ControlTree::collect(tree);
    const std::string dump = ControlTree::format(entries);
    // Rectangles double on the way to pixels: the first button at 100,50 with size 200 by 40 is
    // written as 200,100,400,80. The hidden label and the one under the hidden layer leave no
    // line, and a control without text, like the screen, shows just its class.
    EXPECT_EQ(dump,
              "Control 0,0,2560,1440\n"
              "  Button \"Играть\" focused 200,100,400,80\n"
              "  Button \"Закрыто\" disabled 200,200,400,80\n"
              "  CheckButton \"Музыка\" checked 200,300,400,80\n"
              "  LineEdit \"Мой двор\" 800,100,400,80\n");
}

TEST_F(ControlTreeTest, ClippedControlsHaveNoVisiblePartAndPopUpItemsAreEntriesOfTheirOwn) {
    auto* scroll = place(screen->create_child<ScrollContainer>(), {0, 0, 300, 100});
    auto* list = scroll->create_child<VBoxContainer>();
    // Five buttons at least 60 high in an area 100 high: the first shows, while the fifth starts
    // at 240 or lower and is cut away completely.
    for (const char* text : {"Первый", "Второй", "Третий", "Четвёртый", "Пятый"})
        list->create_child<Button>(text)->set_custom_minimum_size({200, 60});
    auto* menu = screen->create_child<PopupMenu>();
    menu->add_item("Русский");
    menu->add_item("Deutsch");
    menu->set_item_disabled(1, true);
    menu->set_item_checked(0, true);
    frames();
    menu->popup({500, 100});
    // The menu was opened after the last layout, so frames run again before its rows are read.
    frames();

    const auto entries = ControlTree::collect(tree);
    const auto* first = find(entries, "Первый");
    const auto* last = find(entries, "Пятый");
    // Stops the test here when an entry is missing, since the pointers are followed right below.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(first->visible_rect.size.y, 0) << "the first button shows inside the scroll area";
    EXPECT_EQ(last->visible_rect.size.y, 0)
        << "the last lies below the clipped area: nothing of it can be hit";
    EXPECT_GT(last->screen_rect.size.y, 0) << "though it has a place on the screen";

    const auto* russian = find(entries, "Русский");
    const auto* german = find(entries, "Deutsch");
    ASSERT_NE(russian, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(russian->class_name, "PopupMenuItem");
    EXPECT_TRUE(russian->checked);
    EXPECT_TRUE(german->disabled);
    // Item entries share the menu's control pointer, and item tells the rows apart, counting from
    // 0. The menu's own entry has a negative item, which is how it is found further down.
    EXPECT_EQ(russian->control, menu);
    EXPECT_EQ(german->item, 1);
    // The second row lies right below the first, both inside the menu.
    EXPECT_FLOAT_EQ(german->screen_rect.top(), russian->screen_rect.bottom());
    EXPECT_GE(russian->screen_rect.top(), 200.0f) << "the menu was opened at y 100 in view units, 200 px";
    // Pop-up items sit one level below the menu.
    const auto menu_entry = std::find_if(entries.begin(), entries.end(),
                                         [&](const auto& e) { return e.control == menu && e.item < 0; });
    ASSERT_NE(menu_entry, entries.end());
    EXPECT_EQ(russian->depth, menu_entry->depth + 1);
}

// The objects stand alone, outside any scene tree, and are const: naming a class needs neither a
// parent nor a layout.
TEST(ControlTreeNames, AClassIsNamedWithoutItsNamespaces) {
    const Button button;
    const ScrollContainer scroll;
    EXPECT_EQ(ControlTree::class_name(button), "Button");
    EXPECT_EQ(ControlTree::class_name(scroll), "ScrollContainer");
}

}  // namespace
}  // namespace khv::platform
