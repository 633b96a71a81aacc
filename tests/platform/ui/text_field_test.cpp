/*
 * Checks LineEdit and TextEdit through key, text and composition events, then looks at the drawn
 * pixels of a scrolled TextEdit. The typed tests run the same body for both classes, each with a
 * FieldFixture that focuses the field and records its text_changed reports. The remaining tests
 * cover what differs with line breaks and what a field may draw. Clipboard tests replace the
 * GuiManager's clipboard hooks with functions on a local string.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/text_edit.h"
#include "ui_fixture.h"

namespace khv::platform {
namespace {

using testing::UiFixture;

// Both text fields, focused and laid out, with the text changes they report.
template <class Field>
struct FieldFixture {
    UiFixture ui;
    Field* field = nullptr;
    std::vector<std::string> changes;

    FieldFixture() {
        field = ui.tree.root()->create_child<Field>();
        field->set_anchors_preset(LayoutPreset::TOP_LEFT);
        field->set_offset(Side::RIGHT, 300);
        field->set_offset(Side::BOTTOM, 120);
        ui.frames();
        field->grab_focus();
        // The handler keeps a pointer to this fixture, so the fixture must stay where it was
        // built; the tests hold it as a local.
        field->text_changed.connect([this](const std::string& t) { changes.push_back(t); });
    }
};

template <class Field>
class TextFieldTest : public ::testing::Test {};
using Fields = ::testing::Types<LineEdit, TextEdit>;
TYPED_TEST_SUITE(TextFieldTest, Fields);

TYPED_TEST(TextFieldTest, PlainLetterPressesNeverReachTheGame) {
    FieldFixture<TypeParam> f;
    // Letters that double as editing shortcuts with Ctrl are typed letters without it; every one is
    // swallowed so that an action bound to it does not fire while the player types.
    for (Key k : {Key::A, Key::C, Key::E, Key::R, Key::V, Key::X, Key::SPACE})
        EXPECT_TRUE(f.ui.key(k, {}, static_cast<int32_t>(k == Key::SPACE ? ' ' : 'a')))
            << static_cast<int>(k);
    // The presses carry a character, yet they leave the text alone: in these tests text is entered
    // through type(), apart from the key presses.
    EXPECT_TRUE(f.changes.empty());
    // Escape and Tab stay with the dialogs and the focus.
    EXPECT_FALSE(f.ui.key(Key::ESCAPE));
}

TYPED_TEST(TextFieldTest, CutCopyPasteGoThroughTheManagersClipboard) {
    FieldFixture<TypeParam> f;
    std::string clipboard;
    f.ui.gui().set_clipboard = [&](const std::string& s) { clipboard = s; };
    f.ui.gui().get_clipboard = [&] { return clipboard; };
    f.ui.type("мяу-гав");
    f.ui.key(Key::A, {.ctrl = true});
    f.ui.key(Key::C, {.ctrl = true});
    EXPECT_EQ(clipboard, "мяу-гав");
    EXPECT_EQ(f.field->text(), "мяу-гав");
    f.ui.key(Key::X, {.ctrl = true});
    EXPECT_EQ(f.field->text(), "");
    f.ui.key(Key::V, {.ctrl = true});
    f.ui.key(Key::V, {.ctrl = true});
    EXPECT_EQ(f.field->text(), "мяу-гавмяу-гав");
    // Selecting and copying report nothing, the cut reports the emptied text, and each paste
    // reports once. The second paste goes after the first because the caret is left at its end.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"мяу-гав", "", "мяу-гав", "мяу-гавмяу-гав"}));
}

TYPED_TEST(TextFieldTest, AReadOnlyFieldSelectsAndCopiesButNeverChanges) {
    FieldFixture<TypeParam> f;
    // Set before the field is locked, and not recorded as a change: the list must still be empty
    // at the end.
    f.field->set_text("код");
    f.field->set_editable(false);
    // Starts with a text of its own, so a paste that got through would show in the field and a cut
    // that copied nothing would show here.
    std::string clipboard = "вставка";
    f.ui.gui().set_clipboard = [&](const std::string& s) { clipboard = s; };
    f.ui.gui().get_clipboard = [&] { return clipboard; };
    f.ui.type("x");
    f.ui.key(Key::BACKSPACE);
    f.ui.key(Key::DELETE);
    f.ui.key(Key::V, {.ctrl = true});
    f.ui.key(Key::A, {.ctrl = true});
    f.ui.key(Key::X, {.ctrl = true});
    EXPECT_EQ(f.field->text(), "код");
    EXPECT_EQ(clipboard, "код");  // the cut still copied
    EXPECT_TRUE(f.changes.empty());
}

TYPED_TEST(TextFieldTest, ACompositionIsShownUntilCommittedAndDroppedWithTheFocus) {
    FieldFixture<TypeParam> f;
    InputEventTextComposition comp;
    comp.text = "ねこ";
    f.ui.push(comp);
    EXPECT_EQ(f.field->composition(), "ねこ");
    EXPECT_EQ(f.field->text(), "");
    f.ui.type("猫");
    EXPECT_EQ(f.field->composition(), "");
    EXPECT_EQ(f.field->text(), "猫");
    // This second composition is never committed; losing the focus must discard it and keep the
    // text committed before.
    f.ui.push(comp);
    f.field->release_focus();
    EXPECT_EQ(f.field->composition(), "");
    EXPECT_EQ(f.field->text(), "猫");
}

TEST(TextFields, EnterAndPastedLineBreaksFollowTheFieldsLineCount) {
    std::string clipboard = "две\nстроки";
    FieldFixture<LineEdit> line;
    line.ui.gui().get_clipboard = [&] { return clipboard; };
    std::vector<std::string> submitted;
    line.field->text_submitted.connect([&](const std::string& t) { submitted.push_back(t); });
    line.ui.key(Key::V, {.ctrl = true});
    // A single-line field turns the pasted line break into a space.
    EXPECT_EQ(line.field->text(), "две строки");
    EXPECT_TRUE(line.ui.key(Key::ENTER));
    EXPECT_EQ(line.field->text(), "две строки");
    EXPECT_EQ(submitted, std::vector<std::string>{"две строки"});

    FieldFixture<TextEdit> multi;
    multi.ui.gui().get_clipboard = [&] { return clipboard; };
    multi.ui.key(Key::V, {.ctrl = true});
    EXPECT_EQ(multi.field->text(), "две\nстроки");
    multi.ui.key(Key::ENTER);
    // Here Enter is text, and the break at the end opens a third, empty line.
    EXPECT_EQ(multi.field->text(), "две\nстроки\n");
    EXPECT_EQ(multi.field->line_count(), 3);
}

// A long wrapped text scrolled to its end (a pasted exchange code) shows only the lines inside the field:
// nothing of the line scrolled out is drawn over the field's border or above it.
TEST(TextFields, AScrolledFieldDrawsNothingOutsideItself) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "KHB1wXyZ ";
    // Heights that cut a line at several places.
    for (int height = 60; height <= 110; height += 7) {
        UiFixture ui;
        // Without stretching, one layout unit is one pixel, so the field's rectangle can be
        // compared with pixel coordinates directly.
        Viewport::of(ui.tree).set_stretched(false);
        Viewport::of(ui.tree).set_screen_size({360, 240});
        auto* field = ui.tree.root()->create_child<TextEdit>();
        field->set_anchors_preset(LayoutPreset::TOP_LEFT);
        field->set_offset(Side::LEFT, 30);
        // Leaves 70 rows above the field, and at least 61 below it at the greatest height tried,
        // 109, where stray drawing would show.
        field->set_offset(Side::TOP, 70);
        field->set_offset(Side::RIGHT, 330);
        field->set_offset(Side::BOTTOM, 70.0f + static_cast<float>(height));
        field->set_wrap(true);
        field->set_text(text);
        ui.frames(2);
        CanvasRenderer canvas;
        Mesh mesh;
        canvas.build(ui.tree, mesh);
        OffscreenRenderer out(360, 240);
        out.render(mesh, Color(1, 1, 1, 1));
        const Rect2 box = field->global_rect();
        int outside = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 360; ++x) {
                // The band of one pixel around the box is not counted, so the border's own edge
                // cannot fail the test.
                const bool inside = x >= box.left() - 1 && x <= box.right() + 1 && y >= box.top() - 1 &&
                                    y <= box.bottom() + 1;
                // The picture was cleared to white, so any other colour out here was drawn by the
                // field; the mask leaves the top byte out of the comparison.
                if (!inside && (out.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++outside;
            }
        EXPECT_EQ(outside, 0) << "a field " << height << " px high";
    }
}

}  // namespace
}  // namespace khv::platform
