/*
 * Runs real controls in a small scene tree and checks how they answer pointer, touch and key input
 * and how they lay themselves out. A test builds controls under the fixture's root, connects
 * counters to their signals, runs frames so that rectangles exist, sends events and reads back
 * signals, sizes and handled flags. Events aim at view coordinates, so layout has to run first.
 * Where reading direction matters, the locale of the shared translation server is switched, which
 * mirrors rows, sliders and arrow keys.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"
#include "platform/text/text_layout.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/h_slider.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/option_button.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/spin_box.h"
#include "ui_fixture.h"

namespace khv::platform {
namespace {

using testing::UiFixture;

// Counts the pointer presses that no control took.
class UnhandledProbe : public Node {
public:
    // The node has to ask for the unhandled pass; without this the count would stay 0 and tests
    // that expect 0 would pass for the wrong reason.
    UnhandledProbe() { set_process_unhandled_input(true); }
    int presses = 0;

protected:
    void _unhandled_input(InputEvent& e) override {
        // The cast leaves out keys, which can be pressed as well, and the second check leaves out
        // releases, so that a tap counts once and not twice.
        if (dynamic_cast<InputEventMouseButton*>(&e) != nullptr && e.is_pressed()) ++presses;
    }
};

// With top left anchors the offsets are distances from the parent's corner, so r is in the
// parent's units. The parent owns the button, and the pointer returned is good as long as the
// button stays its child.
Button* place_button(Node* parent, Rect2 r, const std::string& text = "Кнопка") {
    auto* b = parent->create_child<Button>(text);
    b->set_anchors_preset(LayoutPreset::TOP_LEFT);
    b->set_offset(Side::LEFT, r.left());
    b->set_offset(Side::TOP, r.top());
    b->set_offset(Side::RIGHT, r.right());
    b->set_offset(Side::BOTTOM, r.bottom());
    return b;
}

TEST(Button, PressActsOnReleaseOverItAndNeverReachesTheUnhandledPass) {
    UiFixture ui;
    auto* probe = ui.tree.root()->create_child<UnhandledProbe>();
    Button* b = place_button(ui.tree.root(), {100, 100, 200, 60});
    int pressed = 0;
    b->pressed.connect([&] { ++pressed; });
    ui.frames();
    ui.tap({150, 120});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(probe->presses, 0);
    // A press that slides off before the release does nothing.
    ui.click({150, 120}, true);
    ui.move({500, 500}, true);
    // The release lands far outside the button's 100..300 by 100..160 area, so the press that
    // began on it is dropped.
    ui.click({500, 500}, false);
    EXPECT_EQ(pressed, 1);
    // Outside every control the press goes on to the world.
    ui.tap({700, 500});
    EXPECT_EQ(probe->presses, 1);
    // Disabled buttons still take the press (it is over them) but do not act.
    b->set_disabled(true);
    ui.tap({150, 120});
    EXPECT_EQ(pressed, 1);
    // Still the 1 from the tap beside the button: the disabled one let nothing through.
    EXPECT_EQ(probe->presses, 1);
}

TEST(Button, ToggleModeFlipsAndWheelOverAButtonIsConsumed) {
    UiFixture ui;
    Button* b = place_button(ui.tree.root(), {10, 10, 120, 50});
    b->set_toggle_mode(true);
    std::vector<bool> seen;
    b->toggled.connect([&](bool on) { seen.push_back(on); });
    ui.frames();
    ui.tap({50, 30});
    ui.tap({50, 30});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // A wheel step arrives as a press of a mouse button of its own. The button has nothing to
    // scroll, yet the event must come back as handled, or what lies behind the button would react
    // to it.
    InputEventMouseButton wheel;
    wheel.position = {50, 30};
    wheel.button = MouseButton::WHEEL_UP;
    wheel.pressed = true;
    ui.push(wheel);
    EXPECT_TRUE(wheel.is_handled());
}

TEST(Button, ACardsRowFillsItFromTheLeadingEdgeAndALoneIconStaysInTheMiddle) {
    UiFixture ui;
    for (const bool rtl : {false, true}) {
        // The texts are empty, so the child alone decides the layout: a container is stretched
        // over the button, while a plain control keeps its minimum size and sits in the middle.
        auto* card = ui.tree.root()->create_child<Button>(std::string{});
        card->set_layout_direction(rtl ? LayoutDirection::RTL : LayoutDirection::LTR);
        card->set_custom_minimum_size({400, 100});
        auto* row = card->create_child<HBoxContainer>("Row");
        auto* picture = row->create_child<Control>("Picture");
        picture->set_custom_minimum_size({120, 60});
        auto* badge = ui.tree.root()->create_child<Button>(std::string{});
        badge->set_custom_minimum_size({400, 100});
        auto* icon = badge->create_child<Control>("Icon");
        icon->set_custom_minimum_size({20, 20});
        ui.frames();
        // The row spans the card between its margins, not just its own minimum width.
        EXPECT_GT(row->size().x, card->size().x - 60.0f) << rtl;
        EXPECT_FLOAT_EQ(row->rect().center().x, card->size().x / 2) << rtl;
        // This rectangle is in the row's own coordinates. Left to right the picture starts at 0;
        // right to left its end meets the row's full width.
        const Rect2 at = picture->rect();
        EXPECT_FLOAT_EQ(rtl ? at.end().x : at.position.x, rtl ? row->size().x : 0.0f) << rtl;
        EXPECT_FLOAT_EQ(icon->rect().center().x, badge->size().x / 2) << rtl;
        // remove_child hands back the ownership, and reset destroys the button with its children,
        // so the pass for the other direction starts with an empty root.
        ui.tree.root()->remove_child(card).reset();
        ui.tree.root()->remove_child(badge).reset();
    }
}

TEST(GuiManager, TabAndArrowsMoveTheFocusInOrder) {
    UiFixture ui;
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    row->set_anchors_and_offsets_preset(LayoutPreset::TOP_LEFT);
    auto* a = row->create_child<Button>("A");
    auto* b = row->create_child<Button>("B");
    auto* c = row->create_child<Button>("C");
    auto* skipped = row->create_child<Button>("D");
    skipped->set_focus_mode(FocusMode::NONE);
    ui.frames();
    // Nothing has the focus yet, so the first Tab goes to the first control that can take it.
    EXPECT_TRUE(ui.key(Key::TAB));
    EXPECT_TRUE(a->has_focus());
    ui.key(Key::TAB);
    EXPECT_TRUE(b->has_focus());
    ui.key(Key::TAB, {.shift = true});
    EXPECT_TRUE(a->has_focus());
    ui.key(Key::TAB, {.shift = true});
    EXPECT_TRUE(c->has_focus());  // wraps around, past the unfocusable one
    ui.key(Key::LEFT);
    EXPECT_TRUE(b->has_focus());
    // In right to left the row is mirrored and so are the arrows.
    TranslationServer::singleton().set_locale("ar");
    ui.frames();
    // From the left the row now reads D, C, B, A, so the left arrow takes the focus from B to C,
    // where it went from C to B before.
    ui.key(Key::LEFT);
    EXPECT_TRUE(c->has_focus());
    // Enter presses the focused button once the focus came from the keyboard.
    int pressed = 0;
    c->pressed.connect([&] { ++pressed; });
    ui.key(Key::ENTER);
    EXPECT_EQ(pressed, 1);
}

TEST(HSlider, ValueFollowsTheFingerInBothDirections) {
    struct Case {
        const char* locale;
        float x;
        double value;
    };
    // In the 400 units of track, x 213 is 200 in and gives 50. In Arabic x 113 is a quarter of the
    // way from the left, which counts as three quarters from the right: 75. The positions 0 and
    // 1000 lie beyond the track and clamp to its ends.
    const Case cases[] = {
        {"ru", 0, 0},   {"ru", 1000, 100}, {"ru", 213, 50},  // track runs 13..413 in a 426 px slider
        {"ar", 0, 100}, {"ar", 1000, 0},   {"ar", 113, 75},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        TranslationServer::singleton().set_locale(c.locale);
        auto* s = ui.tree.root()->create_child<HSlider>();
        s->set_range(0, 100, 5);
        s->set_anchors_preset(LayoutPreset::TOP_LEFT);
        s->set_offset(Side::RIGHT, 426);
        s->set_offset(Side::BOTTOM, 40);
        ui.frames();
        // One finger: the platform's emulated mouse events drive it.
        ui.click({213, 20}, true, true);
        ui.move({c.x, 20}, true, true);
        ui.click({c.x, 20}, false, true);
        EXPECT_DOUBLE_EQ(s->value(), c.value) << c.locale << " x=" << c.x;
    }
}

TEST(SpinBox, ClampsSnapsAndTakesTypedNumbers) {
    UiFixture ui;
    auto* spin = ui.tree.root()->create_child<SpinBox>();
    spin->set_range(1, 20, 1);
    std::vector<int> changes;
    spin->value_changed.connect([&](int v) { changes.push_back(v); });
    spin->set_value(50);
    EXPECT_EQ(spin->value(), 20);
    struct Case {
        const char* typed;
        int value;
    };
    // The cases build on each other, because text that is not a whole number leaves the value as
    // it was: "abc" keeps the 12 before it, while "4.5" and "" keep the 20. A number too big for
    // an int still clamps to 20 and does not wrap around.
    for (const Case& c : {Case{"7", 7}, Case{" 12 ", 12}, Case{"abc", 12}, Case{"-3", 1},
                          Case{"999999999999", 20}, Case{"4.5", 20}, Case{"", 20}}) {
        spin->line_edit()->set_text(c.typed);
        spin->apply_text();
        EXPECT_EQ(spin->value(), c.value) << c.typed;
        // The field is rewritten even when the text was refused, so it never goes on showing
        // something other than the value.
        EXPECT_EQ(spin->line_edit()->text(), std::to_string(c.value));
    }
    spin->set_range(0, 100, 10);
    spin->set_value(44);
    // In steps of 10 from 0, 44 is nearest to 40.
    EXPECT_EQ(spin->value(), 40);
    // The signal carries the value after clamping: set_value(50) reported 20.
    EXPECT_EQ(changes.front(), 20);
}

TEST(LineEdit, EditsWithinItsLimitAndSwallowsTypedActionKeys) {
    UiFixture ui;
    auto* field = ui.tree.root()->create_child<LineEdit>();
    field->set_anchors_preset(LayoutPreset::TOP_LEFT);
    field->set_offset(Side::RIGHT, 300);
    field->set_max_length(5);
    auto* probe = ui.tree.root()->create_child<UnhandledProbe>();
    (void)probe;
    ui.frames();
    field->grab_focus();
    std::vector<std::string> changes;
    field->text_changed.connect([&](const std::string& t) { changes.push_back(t); });
    ui.type("Кот");
    // The limit counts letters and not bytes: five Cyrillic letters take ten bytes in UTF-8 and
    // still fit a limit of 5.
    ui.type("ёжик");  // only two more code points fit
    EXPECT_EQ(field->text(), "Котёж");
    EXPECT_TRUE(ui.key(Key::BACKSPACE));
    EXPECT_EQ(field->text(), "Котё");
    ui.key(Key::HOME);
    ui.key(Key::RIGHT, {.shift = true});
    ui.key(Key::RIGHT, {.shift = true});
    EXPECT_EQ(field->buffer().selected_text(), "Ко");
    ui.key(Key::X, {.ctrl = true});
    EXPECT_EQ(field->text(), "тё");
    ui.key(Key::END);
    // The cut above put "Ко" on the clipboard, and the paste adds it at the caret, which End has
    // moved behind "тё".
    ui.key(Key::V, {.ctrl = true});
    EXPECT_EQ(field->text(), "тёКо");
    ui.key(Key::DELETE);  // at the end: nothing
    EXPECT_EQ(field->text(), "тёКо");
    // Two typed runs, the backspace, the cut and the paste make five. Moving the caret, selecting
    // and a delete with nothing after the caret do not report a change.
    EXPECT_EQ(changes.size(), 5u);
    // The key press of a typed letter never reaches the game's actions (E is the ability key).
    EXPECT_TRUE(ui.key(Key::E, {}, 'e'));
}

TEST(LineEdit, ARightToLeftTextShorterThanTheFieldStartsAtItsRightEdge) {
    // The editor's title field with an Arabic or Urdu title is read from the right: the text's start
    // (offset 0) sits at the field's right end, a tap there puts the caret before the first letter, and
    // a left-to-right title keeps to the left end in every layout.
    struct Case {
        const char* locale;
        const char* text;
        bool rtl;
    };
    const Case cases[] = {
        {"ar", "الفناء الأول", true},
        {"ur", "پہلا صحن", true},
        {"ar", "Yard 7", false},
        {"ru", "Первый двор", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        UiFixture ui;
        TranslationServer::singleton().set_locale(c.locale);
        auto* field = ui.tree.root()->create_child<LineEdit>();
        field->set_anchors_preset(LayoutPreset::TOP_LEFT);
        field->set_offset(Side::LEFT, 100);
        field->set_offset(Side::RIGHT, 500);
        field->set_offset(Side::BOTTOM, 44);
        field->set_text(c.text);
        ui.frames(2);
        // Offset 0 and the text's size are its start and end in reading order, whatever side they
        // are drawn on. caret_x turns each into a place within the field.
        const size_t end = field->text().size();
        field->buffer().set_caret(0);
        const float start_x = field->caret_x();
        field->buffer().set_caret(end);
        const float end_x = field->caret_x();
        if (c.rtl) {
            // Positions count from the field's own left edge, so its right end is 400 although it
            // stands at 100..500 in the view. The 24 units leave room for the inner margin.
            EXPECT_GT(start_x, 400.0f - 24.0f) << "the first letter is at the right end";
            EXPECT_LE(start_x, 400.0f);
            EXPECT_LT(end_x, start_x);
            EXPECT_GT(end_x, 200.0f) << "a short title does not reach the left half";
            EXPECT_EQ(field->offset_at(396.0f), 0u);
            // Runs the mapping backwards: a tap where the caret is drawn at the end of the text
            // has to give that same offset.
            EXPECT_EQ(field->offset_at(end_x), end);
        } else {
            EXPECT_LT(start_x, 16.0f);
            EXPECT_GT(end_x, start_x);
            EXPECT_EQ(field->offset_at(2.0f), 0u);
        }
    }
}

TEST(AcceptDialog, ACardTallerThanTheViewScrollsItsBodyAndKeepsTitleAndButtons) {
    // Twenty rows of content would make a card over 1000 units tall in a 720-unit view.
    UiFixture ui;
    auto* screen = ui.tree.root()->create_child<Control>();
    screen->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* dialog = screen->create_child<AcceptDialog>();
    dialog->set_title("Настройки");
    dialog->set_text("Много строк");
    for (int i = 0; i < 20; ++i)
        dialog->content()->create_child<Button>("Ряд")->set_custom_minimum_size({200, 48});
    // A height of 0 leaves the height to the content. The rows alone need 20 * 48 = 960 units,
    // more than the view has, so the card has to stop at the view's height and scroll the rest.
    dialog->popup_centered({420, 0});
    ui.frames(2);
    const Rect2 view = screen->global_rect();
    const Rect2 ok = dialog->ok_button()->global_rect();
    EXPECT_GE(ok.position.y, view.position.y);
    EXPECT_LE(ok.end().y, view.end().y) << "the OK button stays on screen";
    // The content sits two levels below the scroll area. If that nesting changes, the cast gives
    // null and the check below stops the test before the pointer is used.
    auto* scroll = dynamic_cast<ScrollContainer*>(dialog->content()->parent()->parent());
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->max_scroll(), 0.0f);
    // A short dialog does not scroll.
    auto* small = screen->create_child<AcceptDialog>();
    small->set_text("Коротко");
    small->popup_centered({420, 0});
    ui.frames(2);
    auto* small_scroll = dynamic_cast<ScrollContainer*>(small->content()->parent()->parent());
    ASSERT_NE(small_scroll, nullptr);
    EXPECT_EQ(small_scroll->max_scroll(), 0.0f);
}

TEST(AcceptDialog, InALayerDrawnLargerItFitsTheRoomTheLayerShows) {
    // A small touch screen draws a screen's dialogs 1.3 times larger about the view's centre: a dialog
    // there lays out in the view divided by that, so a tall card still scrolls its body and keeps its
    // title and buttons on screen instead of running off the top and bottom.
    struct Case {
        float scale;
        Vec2 view;
    };
    // The room left for layout is the view divided by the scale: 640 by 360 at 1.3 leaves about
    // 492 by 277, less than the 8 * 40 = 320 units that the rows need.
    for (const Case c : {Case{1.3f, {640, 360}}, Case{1.3f, {1280, 720}}, Case{2.0f, {960, 540}}}) {
        UiFixture ui;
        Viewport& view = Viewport::of(ui.tree);
        // Without stretching, the view is as large as the screen size set below, so the numbers in
        // the cases are view units and pixels at once.
        view.set_stretched(false);
        view.set_screen_size(c.view);
        auto* layer = ui.tree.root()->create_child<CanvasLayer>();
        layer->set_scale({c.scale, c.scale});
        // This offset keeps the view's centre in place. For a width of 640 at 1.3 it is 320 * (1 -
        // 1.3) = -96, and the middle lands at 320 * 1.3 - 96 = 320 again.
        layer->set_offset(c.view * 0.5f * (1.0f - c.scale));
        auto* dialog = layer->create_child<AcceptDialog>();
        dialog->set_title("Правила двора");
        dialog->set_text("Много строк");
        for (int i = 0; i < 8; ++i)
            dialog->content()->create_child<Button>("Ряд")->set_custom_minimum_size({200, 40});
        dialog->popup_centered({380, 0});
        ui.frames(2);
        // Sends both corners through the transform that includes the layer, so the size is scaled
        // along with the position. This holds for scaling and moving; a turned control would need
        // all four corners.
        const auto on_screen = [&](const Control* control) {
            const Transform2D t = control->global_transform_with_canvas();
            const Vec2 a = t.xform({0, 0}), b = t.xform(control->size());
            return Rect2(a, b - a);
        };
        // The dialog itself covers the whole view, not just its card. Laid out without regard to
        // the layer's scale it would reach past the edges or fall short of them.
        const Rect2 cover = on_screen(dialog);
        EXPECT_NEAR(cover.position.x, 0.0f, 0.5f) << c.scale << " " << c.view.x;
        EXPECT_NEAR(cover.position.y, 0.0f, 0.5f) << c.scale << " " << c.view.x;
        EXPECT_NEAR(cover.end().x, c.view.x, 0.5f) << c.scale << " " << c.view.x;
        EXPECT_NEAR(cover.end().y, c.view.y, 0.5f) << c.scale << " " << c.view.x;
        // The card (its title on top) and its button.
        const Control* card = nullptr;
        // The card is found by its type, as the panel among the dialog's direct children.
        for (Node* n : dialog->children())
            if (auto* panel = dynamic_cast<PanelContainer*>(n)) card = panel;
        ASSERT_NE(card, nullptr);
        for (const Control* part : {card, static_cast<const Control*>(dialog->ok_button())}) {
            const Rect2 r = on_screen(part);
            EXPECT_GE(r.position.y, -0.5f) << c.scale << " " << c.view.x;
            EXPECT_LE(r.end().y, c.view.y + 0.5f) << c.scale << " " << c.view.x;
            EXPECT_GE(r.position.x, -0.5f) << c.scale << " " << c.view.x;
            EXPECT_LE(r.end().x, c.view.x + 0.5f) << c.scale << " " << c.view.x;
        }
    }
}

TEST(AcceptDialog, ACardOpenedTallerThanItsContentKeepsItsButtonsAtTheBottom) {
    // The editor's review opens a 600-unit card whatever it lists: with nothing to list, the room goes
    // to the list (which expands), not to an empty band under the close button.
    for (const float height : {300.0f, 600.0f}) {
        SCOPED_TRACE(height);
        UiFixture ui;
        auto* screen = ui.tree.root()->create_child<Control>();
        screen->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
        auto* dialog = screen->create_child<AcceptDialog>();
        dialog->set_title("Проверить двор");
        dialog->set_text("По геометрии замечаний нет.");
        auto* list = dialog->content()->create_child<VBoxContainer>();
        // The list is empty, so without the expand flag it would have no height and the spare room
        // would have nowhere to go.
        list->set_v_size_flags(SIZE_EXPAND_FILL);
        auto* play = dialog->content()->create_child<Button>("Испытать уровень");
        dialog->popup_centered({760, height});
        ui.frames(2);
        const Control* card = nullptr;
        for (Node* n : dialog->children())
            if (auto* panel = dynamic_cast<PanelContainer*>(n)) card = panel;
        ASSERT_NE(card, nullptr);
        const Rect2 box = card->global_rect();
        const Rect2 ok = dialog->ok_button()->global_rect();
        EXPECT_NEAR(box.size.y, height, 1.0f);
        // Up to 30 units are allowed for the card's own margin below the button.
        EXPECT_LE(box.end().y - ok.end().y, 30.0f) << "the button sits at the card's bottom";
        // The list must get more than 75 units of a 300 card and more than 150 of a 600 one.
        EXPECT_GT(list->size().y, height / 4) << "the expanding list takes the spare room";
        EXPECT_LT(play->global_rect().end().y, ok.position.y);
        EXPECT_GT(play->global_rect().position.y, list->global_rect().position.y);
    }
}

TEST(AcceptDialog, EscapeAndTheBackRequestCloseIt) {
    UiFixture ui;
    auto* screen = ui.tree.root()->create_child<Control>();
    screen->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    Button* behind = place_button(screen, {10, 10, 100, 40});
    int behind_pressed = 0;
    behind->pressed.connect([&] { ++behind_pressed; });
    auto* dialog = screen->create_child<ConfirmationDialog>();
    dialog->set_title("Удалить уровень?");
    int confirmed = 0, canceled = 0;
    dialog->confirmed.connect([&] { ++confirmed; });
    dialog->canceled.connect([&] { ++canceled; });
    dialog->popup_centered({420, 0});
    ui.frames();
    // The point lies on the button behind the dialog, so the tap would press it if the dim let it
    // through. It does not close the dialog either: the cancel count is 1 only after Escape.
    ui.tap({50, 30});  // the dim takes it
    EXPECT_EQ(behind_pressed, 0);
    EXPECT_TRUE(ui.key(Key::ESCAPE));
    EXPECT_FALSE(dialog->is_open());
    EXPECT_EQ(canceled, 1);
    dialog->popup_centered({420, 0});
    ui.frames();
    // The back request comes as a notification to the whole application and not as a key, yet it
    // has to end in the same cancel.
    ui.tree.notify_application(NOTIFICATION_WM_GO_BACK_REQUEST);
    EXPECT_FALSE(dialog->is_open());
    EXPECT_EQ(canceled, 2);
    dialog->popup_centered({420, 0});
    ui.frames();
    const Rect2 ok = dialog->ok_button()->global_rect();
    ui.tap(ok.center());
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->is_open());
    // The same point as at the start now reaches the button, which shows that a closed dialog no
    // longer takes presses.
    ui.tap({50, 30});
    EXPECT_EQ(behind_pressed, 1);
}

TEST(ScrollContainer, AFingerDragScrollsButATapStillPresses) {
    UiFixture ui;
    auto* scroll = ui.tree.root()->create_child<ScrollContainer>();
    scroll->set_anchors_preset(LayoutPreset::TOP_LEFT);
    scroll->set_offset(Side::RIGHT, 300);
    scroll->set_offset(Side::BOTTOM, 200);
    auto* list = scroll->create_child<VBoxContainer>();
    std::vector<Button*> buttons;
    int pressed = 0;
    // Twelve rows of at least 50 in an area of 200 leave 400 or more to scroll, so the distances
    // below do not run into the end of the list.
    for (int i = 0; i < 12; ++i) {
        auto* b = list->create_child<Button>("Уровень " + std::to_string(i + 1));
        b->set_custom_minimum_size({0, 50});
        b->pressed.connect([&] { ++pressed; });
        buttons.push_back(b);
    }
    ui.frames();
    ASSERT_GT(scroll->max_scroll(), 0);
    // A finger that wobbles less than the threshold is a tap.
    ui.click({100, 25}, true, true);
    ui.move({100, 25 + ScrollContainer::DRAG_THRESHOLD - 2}, true, true);
    ui.click({100, 25 + ScrollContainer::DRAG_THRESHOLD - 2}, false, true);
    EXPECT_EQ(pressed, 1);
    EXPECT_FLOAT_EQ(scroll->scroll(), 0);
    // Past the threshold it is a drag: the list follows and the button under the finger is not pressed.
    ui.click({100, 150}, true, true);
    ui.move({100, 140}, true, true);
    ui.move({100, 100}, true, true);
    ui.move({100, 50}, true, true);
    ui.click({100, 50}, false, true);
    EXPECT_EQ(pressed, 1);
    // The list moved by the full 150 - 50 = 100, including the stretch that was needed to pass the
    // threshold.
    EXPECT_FLOAT_EQ(scroll->scroll(), 100);
    // The wheel scrolls too, and is consumed.
    InputEventMouseButton wheel;
    wheel.position = {100, 100};
    wheel.button = MouseButton::WHEEL_DOWN;
    wheel.pressed = true;
    ui.push(wheel);
    EXPECT_TRUE(wheel.is_handled());
    EXPECT_FLOAT_EQ(scroll->scroll(), 100 + ScrollContainer::WHEEL_STEP);
    // A real mouse drag does not scroll: it is a press of the button under it.
    const float before = scroll->scroll();
    // The third argument is left out here, so these events count as a real mouse and not as a
    // finger.
    ui.click({100, 150}, true);
    ui.move({100, 60}, true);
    ui.click({100, 60}, false);
    EXPECT_FLOAT_EQ(scroll->scroll(), before);
}

TEST(OptionButton, SkipsDisabledItemsWithTheKeyboardAndPicksFromItsList) {
    UiFixture ui;
    auto* picker = ui.tree.root()->create_child<OptionButton>();
    picker->set_anchors_preset(LayoutPreset::TOP_LEFT);
    picker->set_offset(Side::RIGHT, 260);
    picker->add_item("Русский");
    picker->add_item("English");
    picker->add_item("Español");
    picker->set_item_disabled(1, true);
    std::vector<int> picked;
    picker->item_selected.connect([&](int i) { picked.push_back(i); });
    ui.frames();
    picker->grab_focus();
    // Item 1 is disabled, so one step down ends on item 2.
    ui.key(Key::DOWN);
    EXPECT_EQ(picker->selected(), 2);
    ui.tap(picker->global_rect().center());
    ASSERT_TRUE(picker->popup_menu()->is_visible());
    // The open list starts on the selected item 2, and one step up passes the disabled 1 and
    // reaches 0.
    ui.key(Key::UP);
    EXPECT_EQ(picker->popup_menu()->highlighted(), 0);
    ui.key(Key::UP);  // past the disabled one, wrapping
    EXPECT_EQ(picker->popup_menu()->highlighted(), 2);
    ui.key(Key::ESCAPE);
    EXPECT_FALSE(picker->popup_menu()->is_visible());
    // Just the arrow key's choice is reported. Moving the highlight and closing with Escape select
    // nothing.
    EXPECT_EQ(picked, std::vector<int>{2});
}

TEST(Label, WrapsAndCutsToItsWidth) {
    UiFixture ui;
    auto* wrap = ui.tree.root()->create_child<Label>("Потяни кошку назад и отпусти — мышью или пальцем");
    wrap->set_autowrap(true);
    wrap->set_anchors_preset(LayoutPreset::TOP_LEFT);
    wrap->set_offset(Side::RIGHT, 160);
    // The same text at the same width as above, but cut instead of wrapped: it has to stay one
    // line high, as tall as the short label that needs no cutting.
    auto* cut = ui.tree.root()->create_child<Label>("Потяни кошку назад и отпусти — мышью или пальцем");
    cut->set_ellipsis(true);
    cut->set_anchors_preset(LayoutPreset::TOP_LEFT);
    cut->set_offset(Side::RIGHT, 160);
    auto* whole = ui.tree.root()->create_child<Label>("Потяни кошку назад");
    ui.frames(2);
    EXPECT_GT(wrap->visible_line_count(), 2);
    EXPECT_GT(wrap->size().y, whole->size().y * 2);
    EXPECT_FLOAT_EQ(wrap->size().x, 160);
    EXPECT_EQ(cut->visible_line_count(), 1);
    EXPECT_TRUE(cut->is_truncated());
    EXPECT_FLOAT_EQ(cut->size().y, whole->size().y);
    EXPECT_FALSE(whole->is_truncated());
    // The text wraps to more than two lines, so a limit of two has to drop some of it, and the
    // label must say so.
    wrap->set_max_lines(2);
    wrap->set_ellipsis(true);
    ui.frames(2);
    EXPECT_EQ(wrap->visible_line_count(), 2);
    EXPECT_TRUE(wrap->is_truncated());
}

TEST(Button, LayoutPassesThatChangeNothingDrawNothingAgain) {
    // A button hands its look to its label on every layout pass; a pass that finds everything as it
    // was must leave both pictures as recorded.
    UiFixture ui;
    auto* row = ui.tree.root()->create_child<HBoxContainer>();
    auto* button = row->create_child<Button>("Сохранить");
    auto* other = row->create_child<Button>("Копия");
    auto* label = button->get_node_as<Label>("_Text");
    ASSERT_NE(label, nullptr);
    ui.frames(2);
    // Brings both recordings up to date, so a redraw that is queued afterwards can come only from
    // the layout pass under test.
    button->update_picture();
    label->update_picture();
    // The changed button comes second in the row, so the first keeps its place and size and has no
    // reason to be drawn again.
    other->set_text("Копия уровня");  // lays the row out again
    ui.frames(1);
    EXPECT_FALSE(button->is_redraw_queued());
    EXPECT_FALSE(label->is_redraw_queued());
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraws;
    };
    // The order matters: a case that expects no redraw repeats the value the case before it has
    // set. The style boxes are two separate objects, so they have to be compared by content.
    const Case cases[] = {
        {"a font colour", [&] { button->add_theme_color_override("font_color", Color(1, 1, 1, 1)); }, true},
        {"the same font colour", [&] { button->add_theme_color_override("font_color", Color(1, 1, 1, 1)); },
         false},
        {"another font colour", [&] { button->add_theme_color_override("font_color", Color(1, 0, 0, 1)); },
         true},
        {"a font size", [&] { button->add_theme_font_size_override("font_size", 19); }, true},
        {"the same font size", [&] { button->add_theme_font_size_override("font_size", 19); }, false},
        {"a weight", [&] { button->add_theme_font_weight_override("font", 300); }, true},
        {"the same weight", [&] { button->add_theme_font_weight_override("font", 300); }, false},
        {"a constant", [&] { button->add_theme_constant_override("h_separation", 9); }, true},
        {"the same constant", [&] { button->add_theme_constant_override("h_separation", 9); }, false},
        {"a style box", [&] { button->add_theme_stylebox_override("normal", StyleBox{}); }, true},
        {"an equal style box", [&] { button->add_theme_stylebox_override("normal", StyleBox{}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before has queued; otherwise a repeated value would seem to cause a
        // redraw.
        button->update_picture();
        c.change();
        EXPECT_EQ(button->is_redraw_queued(), c.redraws);
    }
}

TEST(Label, ALineThatMayBeCutIsAsTallAsItsWholeTextInEveryScript) {
    // Nastaliq's descenders and swashes and Devanagari's marks reach further than the ellipsis that a
    // cut leaves: a label that may be cut still takes its text's full height, so the line under it in
    // a column starts below that ink instead of over it.
    struct Case {
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {"ur", "زگ زیگ"},         {"ur", "زگ زیگ    ×    محافظ"},    {"ar", "الرمية الأولى"},
        {"hi", "ज़िगज़ैग  ×  रक्षक"}, {"ru", "Зигзаг    ×    Защитник"},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        TranslationServer::singleton().set_locale(c.locale);
        auto* column = ui.tree.root()->create_child<VBoxContainer>();
        column->set_anchors_preset(LayoutPreset::TOP_LEFT);
        column->set_offset(Side::RIGHT, 400);
        // At 400 units wide the column has room for the whole text, so nothing is cut, and the
        // height is checked for a label that merely may be cut.
        auto* cut = column->create_child<Label>(c.text);
        cut->set_ellipsis(true);
        auto* under = column->create_child<Label>(c.text);
        // Stands outside the column and has no ellipsis, so its height is the measure for the text
        // in full.
        auto* whole = ui.tree.root()->create_child<Label>(c.text);
        ui.frames(2);
        EXPECT_FALSE(cut->is_truncated()) << c.locale << " " << c.text;
        EXPECT_GE(cut->size().y, whole->size().y) << c.locale << " " << c.text;
        // The text's height can be a fraction, and the label has to round it up: cutting off the
        // fraction would cut into the lowest ink.
        EXPECT_GE(cut->size().y, std::ceil(cut->text_layout()->size.y)) << c.locale << " " << c.text;
        EXPECT_GE(under->position().y, cut->position().y + cut->text_layout()->size.y)
            << c.locale << " " << c.text;
    }
}

}  // namespace
}  // namespace khv::platform
