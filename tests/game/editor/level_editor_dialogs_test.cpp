// The editor's building palette and layout review, driven through their buttons in a running tree.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/game_localization.h"
#include "game/editor/building_palette.h"
#include "game/editor/building_templates.h"
#include "game/editor/editor_sidebar.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_review_dialog.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Runs a whole editor in a tree, with its data directory and recovery draft pointed at a temporary
// folder so that the user's own files stay out of the test.
class LevelEditorDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("KHVOSTOBOI_DATA_DIR")) _old_data_dir = old;
        // The variable and the recovery path are both set before the editor joins the tree, so the
        // editor finds them in place from its first frame.
        setenv("KHVOSTOBOI_DATA_DIR", folder.path().c_str(), 1);
        auto made = std::make_unique<LevelEditor>();
        made->recovery_path = folder / "editor_draft.json";
        editor = ui.tree.root()->add_child(std::move(made));
        ui.frames();
    }
    void TearDown() override {
        // The editor is destroyed while the variable still names the temporary folder; restoring
        // the variable first would let anything it does on the way out reach the real data
        // directory.
        ui.tree.root()->remove_child(editor).reset();
        // An empty saved value stands for a variable that was not set, and it is removed again
        // rather than set to an empty string.
        if (_old_data_dir.empty())
            unsetenv("KHVOSTOBOI_DATA_DIR");
        else
            setenv("KHVOSTOBOI_DATA_DIR", _old_data_dir.c_str(), 1);
    }
    // An empty draft with a title and the given dogs.
    void draft_with_dogs(std::vector<Vec2> dogs) {
        LevelDefinition level;
        level.title = "Двор";
        level.dog_positions = std::move(dogs);
        level.block_positions.clear();
        level.block_sizes.clear();
        editor->replace_draft(level, {});
    }

    // Declared before the tree, so the folder is destroyed after it.
    test::TempFolder folder;
    UiFixture ui;
    LevelEditor* editor = nullptr;

private:
    std::string _old_data_dir;
};

TEST_F(LevelEditorDialogsTest, APaletteCardArmsTheToolAndOneTapPlacesTheWholeBuildingAsOneUndoStep) {
    draft_with_dogs({{450.0f, 595.0f}});
    LevelCanvas* canvas = editor->canvas();
    editor->sidebar()->buildings_button()->press();
    BuildingPalette* palette = editor->building_palette();
    ASSERT_TRUE(palette->is_open());
    ASSERT_EQ(palette->cards().size(), 3u);
    // The toggle shows the tool, which the palette has not armed yet.
    EXPECT_FALSE(editor->sidebar()->buildings_button()->is_pressed());
    // A card's place in the list is the building's index, which is what the canvas receives.
    palette->cards()[1]->press();
    EXPECT_FALSE(palette->is_open());
    EXPECT_EQ(canvas->tool(), LevelCanvas::Tool::BUILDING);
    EXPECT_EQ(canvas->building_index, 1);
    EXPECT_TRUE(editor->sidebar()->buildings_button()->is_pressed());
    EXPECT_EQ(
        editor->status_text(),
        BuildingTemplates::title(1) + " · Нажми на свободное место поля. Постройку можно отменить целиком.");

    // A tap over the draft's dog is refused; the tool stays for another tap.
    const LevelDefinition before = editor->draft();
    // The tap is far above the dog's box, so the refusal comes from the space the whole building
    // would take, not from the tapped point. The call still returns true, because the press was
    // handled even though nothing was placed.
    EXPECT_TRUE(canvas->press_at_world({480.0f, 400.0f}));
    EXPECT_EQ(editor->draft(), before);
    EXPECT_EQ(canvas->tool(), LevelCanvas::Tool::BUILDING);
    EXPECT_EQ(editor->status_text(), "Здесь уже есть объекты. Выбери свободное место для всей постройки.");

    const LevelDefinition& tower = BuildingTemplates::LEVELS()[1];
    EXPECT_TRUE(canvas->press_at_world({1000.0f, 200.0f}));
    // The building's dogs are added to the one already there, and its blocks arrive in the same
    // step.
    EXPECT_EQ(editor->draft().dog_positions.size(), 1 + tower.dog_positions.size());
    EXPECT_EQ(editor->draft().block_positions.size(), tower.block_positions.size());
    EXPECT_EQ(canvas->tool(), LevelCanvas::Tool::SELECT);
    EXPECT_EQ(canvas->selected_kind(), LevelCanvas::SELECT_BLOCK);
    // The block added last is selected, as with a tower placed by its tool.
    EXPECT_EQ(canvas->selected_index(), static_cast<int>(tower.block_positions.size()) - 1);
    // One step covers all the dogs and blocks of the building, and the refused tap before it left
    // none, so a single undo takes the whole building away.
    EXPECT_EQ(editor->undo_depth(), 1u);
    editor->undo();
    EXPECT_EQ(editor->draft().dog_positions, before.dog_positions);
    EXPECT_TRUE(editor->draft().block_positions.empty());
}

TEST_F(LevelEditorDialogsTest, ThePaletteSpeaksTheLanguageChosenAfterItWasFirstBuilt) {
    editor->sidebar()->buildings_button()->press();
    ASSERT_TRUE(editor->building_palette()->is_open());
    // The palette has now been built once in the old language, which is what makes the second
    // opening a test of stale text.
    editor->building_palette()->close();
    // The language changes while the editor shows, so nothing builds the editor's screen again.
    GameLocalization::apply_locale("de");
    ui.frames();
    editor->sidebar()->buildings_button()->press();
    BuildingPalette* palette = editor->building_palette();
    ASSERT_TRUE(palette->is_open());
    EXPECT_EQ(palette->title(), tr("Готовые постройки"));
    // The comparison with tr() alone would also hold if both sides were left untranslated;
    // differing from the source text shows that a translation was really used.
    EXPECT_NE(palette->title(), "Готовые постройки");
    ASSERT_EQ(palette->cards().size(), 3u);
    const Label* heading = palette->cards()[0]->get_node_as<Label>("Row/Text/Title");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), BuildingTemplates::title(0));
    // The level data keeps the source title, while BuildingTemplates::title() gives the translated
    // one.
    EXPECT_NE(heading->text(), BuildingTemplates::LEVELS()[0].title);
    // The new cards still arm the tool.
    palette->cards()[2]->press();
    EXPECT_EQ(editor->canvas()->building_index, 2);
    EXPECT_EQ(editor->canvas()->tool(), LevelCanvas::Tool::BUILDING);
    // The locale is shared by the whole process, and other tests here compare Russian text, so it
    // is put back.
    GameLocalization::apply_locale("ru");
}

TEST_F(LevelEditorDialogsTest, TheReviewListsTwelveHintsInOrderAndAHintSelectsItsObject) {
    // 15 floating dogs, far enough apart not to overlap: 15 "unsupported" hints.
    std::vector<Vec2> dogs;
    // Dogs are 50 wide and 55 apart, which leaves gaps of 5. The last stands at 430 + 55 * 14 =
    // 1200, so its box ends at 1225, still inside the build area, and no hints of another sort
    // appear.
    for (int i = 0; i < 15; ++i) dogs.push_back({430.0f + 55.0f * static_cast<float>(i), 300.0f});
    draft_with_dogs(dogs);
    // Another tool is armed first, so that the return to SELECT after a hint is pressed can be
    // seen.
    editor->canvas()->set_tool(LevelCanvas::Tool::BOX);
    editor->sidebar()->review_button()->press();
    LevelReviewDialog* review = editor->review_dialog();
    ASSERT_TRUE(review->is_open());
    EXPECT_TRUE(editor->is_dialog_open());
    // The dialog keeps all the issues and limits only the buttons, so the message can give the
    // full count.
    ASSERT_EQ(review->issues().size(), 15u);
    ASSERT_EQ(review->issue_buttons().size(), 12u);
    EXPECT_EQ(review->message_label()->text(),
              "Подсказок: 15. Нажми на подсказку, чтобы выбрать объект. Это не проверка проходимости.\n"
              "Показаны первые 12 подсказок. Исправь их и проверь двор снова.");
    EXPECT_EQ(review->issue_buttons()[0]->text(),
              "Собака 1 · Не видно опоры: объект может упасть до первого броска.");
    EXPECT_EQ(review->issue_buttons()[11]->text(),
              "Собака 12 · Не видно опоры: объект может упасть до первого броска.");
    // Hints about the layout are advice and do not block a trial; a missing title or dog does, as
    // the next test shows.
    EXPECT_FALSE(review->play_button()->is_disabled());

    // Button 6 belongs to the dog at index 6. The hint texts count from 1, so it is the seventh
    // dog to the user.
    review->issue_buttons()[6]->press();
    EXPECT_FALSE(review->is_open());
    EXPECT_EQ(editor->canvas()->tool(), LevelCanvas::Tool::SELECT);
    EXPECT_EQ(editor->canvas()->selected_kind(), LevelCanvas::SELECT_DOG);
    EXPECT_EQ(editor->canvas()->selected_index(), 6);
}

TEST_F(LevelEditorDialogsTest, TheReviewOfAnEmptyUntitledDraftSaysWhatIsMissingAndCannotPlay) {
    draft_with_dogs({});
    // A title of spaces alone counts as missing. It is changed in the editor's own draft, after
    // replace_draft has put the level there.
    editor->draft().title = "  ";
    editor->open_review();
    LevelReviewDialog* review = editor->review_dialog();
    // What the draft lacks is told in the message, one line each, and gets no button, since there
    // is no object to select.
    EXPECT_TRUE(review->issue_buttons().empty());
    EXPECT_EQ(review->message_label()->text(),
              "Укажи название\nДобавь хотя бы одну собаку, чтобы появилась цель уровня.\n"
              "По геометрии замечаний нет. Проверь устойчивость и проходимость в пробном бою.");
    EXPECT_TRUE(review->play_button()->is_disabled());
    // A press on the disabled button must do nothing; the dialog staying open is the sign of it.
    review->play_button()->press();
    EXPECT_TRUE(review->is_open());

    // A valid draft plays from the review.
    draft_with_dogs({{800.0f, 595.0f}});
    int played = 0;
    editor->play_requested.connect(editor, [&](const LevelDefinition&) { ++played; });
    // The dialog is still open from the first half, and opening the review again must refresh its
    // message and its play button for the new draft.
    editor->open_review();
    EXPECT_EQ(review->message_label()->text(),
              "По геометрии замечаний нет. Проверь устойчивость и проходимость в пробном бою.");
    review->play_button()->press();
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(review->is_open());
}

}  // namespace
}  // namespace khv::game
