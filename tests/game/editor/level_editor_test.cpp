/*
 * Drives a LevelEditor inside a simulated UI tree and checks how edits, undo history, autosave,
 * the level library, test play and shortcuts act on one draft. start() puts the editor into the
 * tree with a recovery path in a temporary folder, so a test that needs a stored draft, or
 * something in its way on disk, prepares it before that call. Edits reach the draft through the
 * canvas, the fields or simulated input, and the outcome is read back from the draft, the undo
 * depths, the status line or the files. Autosave waits are counted in frames. A separate layout
 * test builds a new tree for each pairing of screen size and language.
 */
#include "game/editor/level_editor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/editor/editor_library_dialog.h"
#include "game/editor/editor_property_row.h"
#include "game/editor/editor_rules_dialog.h"
#include "game/editor/editor_sidebar.h"
#include "game/editor/level_canvas.h"
#include "game/levels/editor_draft_store.h"
#include "game/levels/level_fixtures.h"
#include "game/levels/level_library.h"
#include "game/ui/touch_option_button.h"
#include "platform/io/files.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/check_button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/control_tree.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/spin_box.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// The editor screen in a running 1280 x 720 tree, with the data folder (library and recovery file) in a
// temporary folder. Frames advance the fixed step of 1/60 s.
class LevelEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("KHVOSTOBOI_DATA_DIR");
        // The value is copied before setenv runs, since setenv may invalidate the text that getenv
        // points to. An empty _old_data_dir stands for a variable that was not set.
        if (old != nullptr) _old_data_dir = old;
        setenv("KHVOSTOBOI_DATA_DIR", folder.path().c_str(), 1);
    }
    void TearDown() override {
        // The tree hands the editor back and reset() destroys it while the variable still names
        // the temporary folder. The pointer is null when a test has already removed its editor
        // itself.
        if (editor != nullptr) ui.tree.root()->remove_child(editor).reset();
        if (_old_data_dir.empty())
            unsetenv("KHVOSTOBOI_DATA_DIR");
        else
            setenv("KHVOSTOBOI_DATA_DIR", _old_data_dir.c_str(), 1);
    }
    LevelEditor* start() {
        auto made = std::make_unique<LevelEditor>();
        // The path is set before the editor joins the tree, so a draft stored there is what the
        // editor starts from.
        made->recovery_path = recovery();
        editor = ui.tree.root()->add_child(std::move(made));
        ui.frames();
        return editor;
    }
    std::string recovery() const { return folder / "editor_draft.json"; }
    // Seconds of fixed frames.
    void seconds(double s) { ui.frames(static_cast<int>(s * 60.0 + 0.5)); }
    // One edit: moves the first block by `dx`.
    void nudge_block(float dx = 10.0f) {
        LevelCanvas* canvas = editor->canvas();
        canvas->select(LevelCanvas::SELECT_BLOCK, 0);
        editor->begin_edit();
        canvas->move_selected(canvas->selected_position() + Vec2{dx, 0});
        editor->finish_edit();
    }
    std::string status() const { return editor->status_text(); }

    test::TempFolder folder;
    UiFixture ui;
    // Not owned: the tree owns the editor. Null until start() runs.
    LevelEditor* editor = nullptr;

private:
    std::string _old_data_dir;
};

TEST_F(LevelEditorTest, StartsOnTheFirstYardWithoutARecoveryFile) {
    start();
    const std::optional<LevelDefinition> first =
        LevelLibrary::load_level(LevelLibrary::builtin_path("level_01"));
    ASSERT_TRUE(first);
    // The built-in level is normalized on a copy before the comparison, because the editor keeps
    // its draft with normalized materials and the raw file could give another fingerprint.
    EXPECT_EQ(editor->draft().gameplay_fingerprint(), [&] {
        LevelDefinition l = *first;
        l.normalize_materials();
        return l.gameplay_fingerprint();
    }());
    EXPECT_TRUE(editor->current_path().empty());
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_EQ(status(), "Черновик · собак: 3 · будок: 0 · блоков: 4");
    EXPECT_TRUE(editor->undo_button()->is_disabled());
    EXPECT_FALSE(editor->play_button()->is_disabled());
}

TEST_F(LevelEditorTest, HistoryKeepsSixtyStepsAndNoOpEditsAddNone) {
    start();
    // The sign alternates so that the block swings between 860 and 870 and every nudge is a real
    // change. 61 edits are one more than the history holds, which pushes the oldest state out and
    // leaves the depth at 60.
    for (int i = 0; i < 61; ++i) nudge_block(i % 2 == 0 ? 10.0f : -10.0f);
    EXPECT_EQ(editor->undo_depth(), 60u);
    // An edit that changes nothing neither adds a step nor clears the redo stack.
    editor->undo();
    ASSERT_EQ(editor->redo_depth(), 1u);
    editor->begin_edit();
    editor->finish_edit();
    editor->canvas()->select(LevelCanvas::SELECT_BLOCK, 0);
    editor->canvas()->set_selected_material(editor->draft().block_material_at(0));
    EXPECT_EQ(editor->undo_depth(), 59u);
    EXPECT_EQ(editor->redo_depth(), 1u);
    // Only 59 of the 70 calls find a step; the other 11 do nothing. The redo stack grows from 1 to
    // 60, so the undone steps all stay available.
    for (int i = 0; i < 70; ++i) editor->undo();
    EXPECT_EQ(editor->undo_depth(), 0u);
    EXPECT_EQ(editor->redo_depth(), 60u);
    EXPECT_TRUE(editor->undo_button()->is_disabled());
    // The oldest state is out of reach: the first nudge's "before" was dropped.
    EXPECT_NE(editor->draft().block_positions[0].x, 860.0f + 0.0f - 10.0f);
}

TEST_F(LevelEditorTest, UndoAndRedoRestoreDeepCopies) {
    start();
    const LevelDefinition before = editor->draft();
    editor->canvas()->set_tool(LevelCanvas::Tool::DOG);
    ui.tap(
        editor->canvas()->global_transform_with_canvas().xform(editor->canvas()->world_to_local({700, 300})));
    ASSERT_EQ(editor->draft().dog_positions.size(), before.dog_positions.size() + 1);
    const LevelDefinition after = editor->draft();
    editor->undo();
    EXPECT_EQ(editor->draft(), before);
    editor->redo();
    EXPECT_EQ(editor->draft(), after);
    // A selection is an index into the draft's lists, and undo and redo replace those lists as a
    // whole, so no selection is carried over.
    EXPECT_EQ(editor->canvas()->selected_kind(), LevelCanvas::SELECT_NOTHING);
}

TEST_F(LevelEditorTest, ButtonsWorkRightAfterADragOnTheCanvas) {
    start();
    LevelCanvas* canvas = editor->canvas();
    const Transform2D to_view = canvas->global_transform_with_canvas();
    const Vec2 block = editor->draft().block_positions[0];
    // The drag is built from three pointer events: press on the block, move with the button held,
    // release 60 units to the right. All that the canvas changes in between counts as one undo
    // step.
    ui.click(to_view.xform(canvas->world_to_local(block)), true);
    ui.move(to_view.xform(canvas->world_to_local(block + Vec2{60, 0})), true);
    ui.click(to_view.xform(canvas->world_to_local(block + Vec2{60, 0})), false);
    ASSERT_EQ(editor->draft().block_positions[0], (block + Vec2{60, 0}));
    ASSERT_EQ(editor->undo_depth(), 1u);
    // The controls saw the drag's release: the next click reaches the button it is on.
    ui.tap(editor->undo_button()->global_rect().center());
    EXPECT_EQ(editor->draft().block_positions[0], block);
}

TEST_F(LevelEditorTest, ComesBackInTheLanguageChosenWhileItWasHidden) {
    start();
    nudge_block();
    const LevelDefinition draft = editor->draft();
    // The language changes while the editor is hidden, so its labels are brought up to date when
    // it is shown again. The draft and the history must come through that rebuild untouched.
    editor->hide();
    GameLocalization::apply_locale("de");
    editor->show();
    ui.frames();
    // The button is looked up by a fixed name, not by its label, so the lookup works in German
    // too. The next line dereferences the result, hence the assertion.
    ASSERT_NE(editor->header_button("Menu"), nullptr);
    EXPECT_EQ(editor->header_button("Menu")->text(), "Menü");
    EXPECT_EQ(editor->title_field()->placeholder(), "Name des Hofs");
    EXPECT_EQ(status(), "Geändert · Hunde: 3 · Hütten: 0 · Blöcke: 4");
    EXPECT_EQ(editor->draft(), draft);
    EXPECT_EQ(editor->undo_depth(), 1u);
    // The rebuilt controls act on the same draft.
    ui.tap(editor->undo_button()->global_rect().center());
    EXPECT_EQ(editor->undo_depth(), 0u);
}

TEST_F(LevelEditorTest, TypedTitleIsOneUndoStep) {
    start();
    ui.gui().set_focus(editor->title_field());
    editor->title_field()->set_text("");
    ui.type("Д");
    ui.type("в");
    ui.type("о");
    ui.type("р");
    EXPECT_TRUE(editor->draft().title.ends_with("Двор"));
    // The edit stays open while the field has the focus, so the four letters share one step.
    // Giving up the focus closes it, and only then is the depth checked.
    ui.gui().set_focus(nullptr);
    EXPECT_EQ(editor->undo_depth(), 1u);
    editor->undo();
    EXPECT_EQ(editor->draft().title, "Первый двор");
}

TEST_F(LevelEditorTest, LoweringTheShotsRepairsTheCatsAndThePar) {
    start();
    LevelDefinition level = khv::testing::small_level();
    level.shots = 5;
    level.cat_sequence = {"classic", "bomber", "classic", "bomber", "classic"};
    level.par_shots = 4;
    editor->replace_draft(level, {});
    // Five cats are cut to the first three, and the par of 4 comes down to 3, because it may not
    // exceed the shots.
    editor->shots_field()->set_value(3);
    EXPECT_EQ(editor->draft().cat_sequence.size(), 3u);
    EXPECT_EQ(editor->draft().par_shots, 3);
    // Raising the shots again fills the end with plain cats: the bomber that stood fourth was lost
    // in the cut, and its place now holds "classic". The par fits within five shots and is left at
    // 3.
    editor->shots_field()->set_value(5);
    EXPECT_EQ(editor->draft().cat_sequence,
              (std::vector<std::string>{"classic", "bomber", "classic", "classic", "classic"}));
    EXPECT_EQ(editor->draft().par_shots, 3);
    EXPECT_EQ(editor->rules_dialog()->cat_pickers().size(), 5u);
}

// The nudges come at 0, 0.4 and 0.8 s. The file is still missing at 1.3 s, half a second after the
// last nudge, and present at 1.5 s, so the wait lies between 0.5 and 0.7 s. The 0.8 s from the
// first nudge to the last are longer than that, so a wait that did not restart would have written
// the file by then.
TEST_F(LevelEditorTest, AutosaveWritesOnceAfterTheLastOfABurst) {
    start();
    EXPECT_FALSE(std::filesystem::exists(recovery())) << "start-up itself writes nothing";
    nudge_block();
    seconds(0.4);
    nudge_block();
    seconds(0.4);
    nudge_block();
    EXPECT_FALSE(std::filesystem::exists(recovery())) << "each change restarts the wait";
    seconds(0.5);
    EXPECT_FALSE(std::filesystem::exists(recovery()));
    seconds(0.2);
    ASSERT_TRUE(std::filesystem::exists(recovery()));
    std::optional<EditorDraftStore::Draft> stored = EditorDraftStore(recovery()).load_draft();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->level.block_positions, editor->draft().block_positions);
    EXPECT_TRUE(stored->dirty);
    // Written once: nothing more is queued.
    EXPECT_FALSE(editor->is_recovery_queued());
}

TEST_F(LevelEditorTest, FailedRecoveryWriteShowsUntilAWriteSucceeds) {
    // A folder stands where the recovery file should be: the write cannot replace it.
    std::filesystem::create_directories(recovery());
    start();
    nudge_block();
    seconds(0.7);
    EXPECT_TRUE(editor->recovery_failed());
    EXPECT_TRUE(status().starts_with("Не удалось автоматически сохранить черновик · Есть изменения"))
        << status();
    // Editing goes on; once the file can be written the prefix goes.
    std::filesystem::remove_all(recovery());
    // This change queues another write, and 0.7 s is long enough for the wait before it to run
    // out.
    nudge_block();
    seconds(0.7);
    EXPECT_FALSE(editor->recovery_failed());
    EXPECT_TRUE(status().starts_with("Есть изменения")) << status();
}

TEST_F(LevelEditorTest, AnUnreadableRecoveryFileIsKeptAsideNotWrittenOver) {
    // A draft a newer game wrote: this one cannot restore it, and must not destroy it either.
    std::string newer = EditorDraftStore::draft_text(khv::testing::small_level(), "", true);
    // The eleven characters of the version field are swapped and nothing else, so the version
    // alone makes the draft unreadable. If the text were not found, replace would throw on npos
    // and the test would stop here.
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    ASSERT_EQ(Files::write_file(recovery(), newer), ErrorCode::SUCCESS);
    // First the place for the copy is taken, so nothing may be written at all.
    std::filesystem::create_directories(recovery() + ".unreadable/taken");
    // The folder at the copy's place holds a subfolder, so it can be neither replaced by a file
    // nor removed as an empty folder. The draft's write has to fail then, since going on would
    // cost the newer draft.
    start();
    nudge_block();
    seconds(0.7);
    EXPECT_TRUE(editor->recovery_failed());
    EXPECT_TRUE(status().starts_with("Не удалось автоматически сохранить черновик")) << status();
    EXPECT_EQ(Files::read_text(recovery(), EditorDraftStore::MAX_BYTES), newer);
    // Once the place is free the old file moves there, word for word, and the draft is written.
    std::filesystem::remove_all(recovery() + ".unreadable");
    nudge_block();
    seconds(0.7);
    EXPECT_FALSE(editor->recovery_failed());
    EXPECT_EQ(Files::read_text(recovery() + ".unreadable", EditorDraftStore::MAX_BYTES), newer);
    EXPECT_TRUE(EditorDraftStore(recovery()).load_draft());
}

TEST_F(LevelEditorTest, AutosaveWaitsForADragToEnd) {
    start();
    // No frame runs after this nudge, so its write is still waiting when the drag begins. The drag
    // has to hold back that write as well.
    nudge_block();
    std::filesystem::remove(recovery());
    LevelCanvas* canvas = editor->canvas();
    const Vec2 block = editor->draft().block_positions[0];
    ASSERT_TRUE(canvas->press_at_world(block));
    canvas->drag_to_world(block + Vec2{40, 0}, false);
    // 1.5 s is more than twice the wait of the autosave, so the file is missing because of the
    // drag and not for lack of time.
    seconds(1.5);
    EXPECT_FALSE(std::filesystem::exists(recovery())) << "a half-finished drag is never written";
    // The last argument ends the drag. The position is the same as before, so the stored block
    // stands 40 units right of where the drag began.
    canvas->drag_to_world(block + Vec2{40, 0}, true);
    seconds(0.7);
    std::optional<EditorDraftStore::Draft> stored = EditorDraftStore(recovery()).load_draft();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->level.block_positions[0], (block + Vec2{40, 0}));
}

TEST_F(LevelEditorTest, RecoversDraftsThatCannotBeSavedYet) {
    struct Case {
        const char* what;
        std::string title;
        bool with_dogs;
        bool dirty;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"no dogs", "Пустой двор", false, true,
         "Черновик восстановлен · Есть изменения · собак: 0 · будок: 0 · блоков: 2 · Добавь хотя бы одну "
         "собаку"},
        {"blank title", "  ", true, false,
         "Черновик восстановлен · Черновик · собак: 2 · будок: 1 · блоков: 2 · Укажи название"},
    };
    // Neither draft is fit for play or for the library, yet both are stored and restored, and the
    // status line names what is missing. Each round writes the same recovery file before its own
    // editor starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDefinition level = khv::testing::small_level();
        level.title = c.title;
        if (!c.with_dogs) {
            level.dog_positions.clear();
            level.dog_house_materials.clear();
            level.dog_house_types.clear();
            level.dog_kinds.clear();
        }
        ASSERT_EQ(EditorDraftStore(recovery()).save_draft(level, {}, c.dirty), ErrorCode::SUCCESS);
        start();
        EXPECT_TRUE(editor->is_restored());
        EXPECT_EQ(editor->is_dirty(), c.dirty);
        EXPECT_EQ(editor->draft().dog_positions.size(), c.with_dogs ? 2u : 0u);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(editor->play_button()->is_disabled());
        EXPECT_TRUE(editor->save_button()->is_disabled());
        ui.tree.root()->remove_child(editor).reset();
        // Cleared because the object is gone; TearDown would otherwise try to remove it a second
        // time.
        editor = nullptr;
    }
}

TEST_F(LevelEditorTest, OpeningWhileDirtyAsksFirst) {
    start();
    LevelDefinition mine = khv::testing::small_level();
    const LevelLibrary::SaveResult saved = LevelLibrary::save_level(mine);
    ASSERT_EQ(saved.error, ErrorCode::SUCCESS);
    nudge_block();
    ASSERT_TRUE(editor->is_dirty());
    const LevelDefinition dirty = editor->draft();

    editor->library_dialog()->open();
    const auto& cards = editor->library_dialog()->cards();
    ASSERT_EQ(cards.size(), 4u) << "one library level and three templates";
    EXPECT_EQ(cards[0].heading, "Тестовый двор");
    EXPECT_EQ(cards[1].heading, "Первый двор · шаблон");
    // The choice closes the library first, and the dirty draft brings up the question before
    // anything is replaced.
    cards[0].button->press();
    EXPECT_FALSE(editor->library_dialog()->is_open());
    ASSERT_TRUE(editor->confirmation()->is_open());
    EXPECT_EQ(editor->confirmation()->title(), "Заменить черновик?");
    // "Продолжить правки" keeps the draft and its history.
    editor->confirmation()->cancel_button()->press();
    EXPECT_EQ(editor->draft(), dirty);
    EXPECT_EQ(editor->undo_depth(), 1u);

    editor->library_dialog()->open();
    editor->library_dialog()->cards()[0].button->press();
    // Now the replacement goes through: the saved level arrives with its path, counts as clean and
    // starts with an empty history, so undo cannot lead back into the old draft.
    editor->confirmation()->ok_button()->press();
    EXPECT_EQ(editor->draft().title, "Тестовый двор");
    EXPECT_EQ(editor->current_path(), saved.path);
    EXPECT_FALSE(editor->is_dirty());
    EXPECT_EQ(editor->undo_depth(), 0u);
    EXPECT_EQ(status(), "Сохранено · собак: 2 · будок: 1 · блоков: 2");

    // A clean draft is replaced at once; a template becomes a draft without a path.
    editor->library_dialog()->open();
    editor->library_dialog()->cards()[2].button->press();
    EXPECT_FALSE(editor->confirmation()->is_open());
    EXPECT_TRUE(editor->current_path().empty());
}

// The three templates do not count as saved levels, so the label appears even though there are
// cards to choose from.
TEST_F(LevelEditorTest, EmptyLibraryShowsItsLabelAndTheTemplates) {
    start();
    editor->library_dialog()->open();
    ASSERT_NE(editor->library_dialog()->empty_label(), nullptr);
    EXPECT_EQ(editor->library_dialog()->empty_label()->text(), "Здесь появятся сохранённые уровни.");
    EXPECT_EQ(editor->library_dialog()->cards().size(), 3u);
}

TEST_F(LevelEditorTest, SavingTracksTheCleanState) {
    start();
    editor->save_level();
    ASSERT_FALSE(editor->current_path().empty());
    EXPECT_EQ(status(), "Сохранено на устройстве · Первый двор");
    // The message about the save stands until the next refresh, which puts the usual state line
    // back.
    editor->refresh_screen();
    EXPECT_EQ(status(), "Сохранено · собак: 3 · будок: 0 · блоков: 4");
    nudge_block();
    EXPECT_EQ(status(), "Есть изменения · собак: 3 · будок: 0 · блоков: 4");
    // Undoing the only change since the save leads back to the saved content, so the draft counts
    // as clean again.
    editor->undo();
    EXPECT_EQ(status(), "Сохранено · собак: 3 · будок: 0 · блоков: 4");
    // A copy continues as the copy.
    const std::string first = editor->current_path();
    editor->save_level(true);
    EXPECT_NE(editor->current_path(), first);
    EXPECT_EQ(LevelLibrary::list_levels().size(), 2u);
}

TEST_F(LevelEditorTest, InvalidDraftIsNeitherSavedNorPlayed) {
    start();
    int played = 0;
    editor->play_requested.connect([&](const LevelDefinition&) { ++played; });
    // The new level has a title but no dog, which is enough to refuse both saving and playing. The
    // start draft is clean, so it is replaced without a question.
    editor->new_level();
    EXPECT_EQ(editor->draft().title, "Новый двор");
    editor->save_level();
    EXPECT_EQ(status(), "Для сохранения нужны название, хотя бы одна собака и 1–20 выстрелов.");
    editor->request_play();
    EXPECT_EQ(status(), "Добавь собаку и название, чтобы испытать уровень.");
    EXPECT_EQ(played, 0);
    EXPECT_TRUE(LevelLibrary::list_levels().empty());
}

TEST_F(LevelEditorTest, FailedLibrarySaveKeepsEverythingAndShowsTheCode) {
    start();
    // The library folder cannot be made: a plain file stands where it should be.
    std::filesystem::remove_all(LevelLibrary::DIRECTORY());
    std::ofstream(LevelLibrary::DIRECTORY()) << "x";
    nudge_block();
    editor->save_level();
    EXPECT_TRUE(editor->current_path().empty());
    EXPECT_TRUE(editor->is_dirty());
    EXPECT_TRUE(status().starts_with("Не удалось сохранить уровень: ошибка ")) << status();
    EXPECT_NE(status().find("Черновик остаётся здесь."), std::string::npos);
}

TEST_F(LevelEditorTest, TestPlayHandsOverACopyAndKeepsTheHistory) {
    start();
    std::optional<LevelDefinition> played;
    editor->play_requested.connect([&](const LevelDefinition& level) { played = level; });
    nudge_block();
    editor->request_play();
    ASSERT_TRUE(played);
    EXPECT_EQ(*played, editor->draft());
    played->title = "чужое";
    EXPECT_NE(editor->draft().title, "чужое");
    // No frames have run since the nudge, so the file cannot come from the timed autosave.
    EXPECT_TRUE(std::filesystem::exists(recovery())) << "the draft is flushed before the round";
    editor->undo();
    EXPECT_EQ(editor->undo_depth(), 0u);
    EXPECT_EQ(editor->draft().block_positions[0].x, 860.0f);
}

TEST_F(LevelEditorTest, WonTestMarksTheAuthorsCompletion) {
    start();
    const std::string cat = "classic";
    const std::string dog = "scout";
    // A dirty draft takes the mark in the draft only.
    nudge_block();
    LevelDefinition tested = editor->draft();
    editor->record_preview_win(&tested, 3, cat, dog);
    ASSERT_TRUE(editor->draft().is_author_completed());
    EXPECT_TRUE(status().ends_with(" · Пройден автором")) << status();
    // The same or more shots change nothing; fewer replace the mark.
    editor->record_preview_win(&tested, 3, cat, dog);
    editor->record_preview_win(&tested, 4, cat, dog);
    EXPECT_EQ(editor->draft().author_completion["shots"], 3);
    editor->record_preview_win(&tested, 2, cat, dog);
    EXPECT_EQ(editor->draft().author_completion["shots"], 2);
    // A win that cannot be proven keeps the mark the draft holds.
    editor->record_preview_win(&tested, 1, "no such cat", dog);
    // One shot would have beaten the 2 on record, so the unknown cat is the only thing that stops
    // it.
    EXPECT_EQ(editor->draft().author_completion["shots"], 2);
    // A change of gameplay drops the mark; undo brings it back.
    nudge_block();
    // The block has gone from 870 to 880, so the win at 870 says nothing about the new layout. The
    // mark is part of the state that undo restores.
    EXPECT_FALSE(editor->draft().is_author_completed());
    EXPECT_TRUE(editor->draft().author_completion.empty());
    editor->undo();
    EXPECT_TRUE(editor->draft().is_author_completed());
    // A win of an older layout is not this draft's.
    nudge_block();
    // The draft stands at 880 again and the tested copy at 870. One shot would be a better result,
    // but it was reached on another layout.
    editor->record_preview_win(&tested, 1, cat, dog);
    EXPECT_FALSE(editor->draft().is_author_completed());
}

TEST_F(LevelEditorTest, WonTestOfASavedCleanLevelWritesTheMarkIntoItsFile) {
    start();
    // Saving gives the draft a path and makes it clean, which sets this case apart from the dirty
    // draft whose mark stays out of any file.
    editor->save_level();
    const std::string path = editor->current_path();
    LevelDefinition tested = editor->draft();
    editor->record_preview_win(&tested, 2, "classic", "scout");
    EXPECT_FALSE(editor->is_dirty());
    std::optional<LevelDefinition> stored = LevelLibrary::load_level(path);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->is_author_completed());
    EXPECT_EQ(status(), "Сохранено · собак: 3 · будок: 0 · блоков: 4 · Пройден автором");
}

TEST_F(LevelEditorTest, ShortcutsWorkOnlyOutsideDialogsAndTextFields) {
    start();
    nudge_block();
    const float moved = editor->draft().block_positions[0].x;
    editor->rules_dialog()->open();
    // Ctrl+Z is sent three times in a row; only the third time, with no dialog open and no field
    // in focus, may it reach the editor's undo.
    ui.key(Key::Z, {.ctrl = true}, 'z');
    EXPECT_EQ(editor->draft().block_positions[0].x, moved) << "a dialog is open";
    editor->rules_dialog()->close();
    ui.gui().set_focus(editor->title_field());
    ui.key(Key::Z, {.ctrl = true}, 'z');
    EXPECT_EQ(editor->draft().block_positions[0].x, moved) << "the title field has the keys";
    ui.gui().set_focus(nullptr);
    // ui.key reports whether the key was handled. Undo takes the block from 870 to 860 and
    // Ctrl+Shift+Z back to 870; after one more undo, Ctrl+Y as the other redo key does the same.
    EXPECT_TRUE(ui.key(Key::Z, {.ctrl = true}, 'z'));
    EXPECT_EQ(editor->draft().block_positions[0].x, 860.0f);
    EXPECT_TRUE(ui.key(Key::Z, {.shift = true, .ctrl = true}, 'Z'));
    EXPECT_EQ(editor->draft().block_positions[0].x, moved);
    editor->undo();
    EXPECT_TRUE(ui.key(Key::Y, {.ctrl = true}, 'y'));
    EXPECT_EQ(editor->draft().block_positions[0].x, moved);

    editor->canvas()->select(LevelCanvas::SELECT_BLOCK, 0);
    EXPECT_TRUE(ui.key(Key::DELETE, {}, 0x7f));
    EXPECT_EQ(editor->draft().block_positions.size(), 3u);
    editor->canvas()->set_tool(LevelCanvas::Tool::BUILDING);
    EXPECT_TRUE(ui.key(Key::ESCAPE, {}, 0x1b));
    EXPECT_EQ(editor->canvas()->tool(), LevelCanvas::Tool::SELECT);
    EXPECT_FALSE(ui.key(Key::ESCAPE, {}, 0x1b)) << "Escape passes on with any other tool";
    EXPECT_TRUE(ui.key(Key::S, {.ctrl = true}, 's'));
    EXPECT_FALSE(editor->current_path().empty());
}

TEST_F(LevelEditorTest, ChoosingOneDogsKindGivesEveryOtherDogAScout) {
    start();
    LevelDefinition level = khv::testing::small_level();
    level.dog_positions.push_back({700, 595});
    level.dog_house_materials.push_back("");
    level.dog_house_types.push_back("");
    level.dog_kinds.clear();
    editor->replace_draft(level, {});
    editor->canvas()->select(LevelCanvas::SELECT_DOG, 1);
    EditorSidebar* sidebar = editor->sidebar();
    EXPECT_TRUE(sidebar->dog_panel()->is_visible());
    EXPECT_EQ(sidebar->dog_picker()->selected(), 0) << "no kind list: the sandbox's dogs";
    EXPECT_FALSE(editor->rules_dialog()->dogs_toggle()->is_pressed());
    const auto& dogs = CharacterCatalog::DOGS();
    ASSERT_GE(dogs.size(), 3u);
    // Entry 0 stands for no choice, so entry 3 is the third dog of the catalogue, dogs[2]. Once
    // one kind is chosen the list has to cover all the dogs, and the two others get "scout". It is
    // all one undo step.
    sidebar->dog_picker()->item_selected.emit(3);
    EXPECT_EQ(editor->draft().dog_kinds, (std::vector<std::string>{"scout", dogs[2].id, "scout"}));
    EXPECT_TRUE(editor->rules_dialog()->dogs_toggle()->is_pressed());
    EXPECT_EQ(sidebar->dog_picker()->selected(), 3);
    EXPECT_EQ(editor->undo_depth(), 1u);
    editor->canvas()->clear_selection();
    EXPECT_FALSE(sidebar->dog_panel()->is_visible());
}

TEST_F(LevelEditorTest, SelectionShowsInTheSidebarAndInspector) {
    start();
    LevelDefinition level = khv::testing::small_level();
    editor->replace_draft(level, {});
    EditorSidebar* sidebar = editor->sidebar();
    EditorPropertyRow* inspector = editor->property_row();
    struct Case {
        int kind;
        int index;
        std::string label;
        bool size_editable;
    };
    const std::vector<Case> cases = {
        {LevelCanvas::SELECT_NOTHING, -1, "Ничего не выбрано", false},
        {LevelCanvas::SELECT_DOG, 0, "Собака", false},
        {LevelCanvas::SELECT_DOG, 1, "Собака в будке · Камень · Иглу", false},
        {LevelCanvas::SELECT_BLOCK, 1, "Блок · Стекло", true},
        {LevelCanvas::SELECT_WEIGHT, 0,
         "Подвешенный груз\nПопади в верёвку — груз упадёт и разрушит постройку.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        editor->canvas()->select(c.kind, c.index);
        EXPECT_EQ(sidebar->selection_label()->text(), c.label);
        EXPECT_EQ(inspector->delete_button()->is_disabled(), c.kind == LevelCanvas::SELECT_NOTHING);
        // Anything selected can be deleted, but among these cases only the block can be rotated.
        EXPECT_EQ(inspector->rotate_button()->is_disabled(), !c.size_editable);
    }
    // Choosing a structure also chooses the material and house type of the next new objects.
    editor->canvas()->select(LevelCanvas::SELECT_DOG, 1);
    EXPECT_EQ(editor->canvas()->material_id, "stone");
    EXPECT_EQ(editor->canvas()->house_type, "igloo");
    // Typing 2000 into X moves the block to the area's right edge, and the field shows where it stands.
    editor->canvas()->select(LevelCanvas::SELECT_BLOCK, 0);
    inspector->field(EditorPropertyRow::X)->set_value(2000);
    EXPECT_EQ(editor->draft().block_positions[0].x, 1228.0f);
    EXPECT_EQ(inspector->field(EditorPropertyRow::X)->value(), 1228);
}

}  // namespace
}  // namespace khv::game

namespace khv::game {
namespace {

// The screen keeps inside the view in every language, at desktop size and in the finger-sized form of a
// phone: nothing is pushed past the right or bottom edge by a long word, and the sidebar keeps its width.
TEST(LevelEditorLayout, FitsTheViewInEveryLanguageAndSize) {
    std::string error;
    // Text can only be measured with the fonts loaded, and the measured words decide how much room
    // the controls ask for.
    ASSERT_TRUE(platform::TextServer::singleton().load_fonts(&error)) << error;
    test::TempFolder folder;
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{640, 360}}) {
        for (std::string_view locale : GameLocalization::SUPPORTED_LOCALES) {
            SCOPED_TRACE(std::string(locale) + " at " + std::to_string(static_cast<int>(screen.x)));
            platform::testing::UiFixture ui;
            // Size and language are both set before the editor is made, so it is built for them
            // and not adapted afterwards.
            platform::Viewport::of(ui.tree).set_screen_size(screen);
            GameLocalization::apply_locale(std::string(locale));
            auto made = std::make_unique<LevelEditor>();
            made->recovery_path = folder / "draft.json";
            LevelEditor* editor = ui.tree.root()->add_child(std::move(made));
            ui.frames(2);
            const Rect2 view = editor->viewport_rect();
            for (const Control* c : {static_cast<const Control*>(editor->canvas()),
                                     static_cast<const Control*>(editor->property_row()),
                                     static_cast<const Control*>(editor->redo_button()),
                                     static_cast<const Control*>(editor->play_button()),
                                     static_cast<const Control*>(editor->status_label())}) {
                // Screen-space rectangles through the screen's own scale.
                const Transform2D xf = c->global_transform_with_canvas();
                // A control's own rectangle starts at zero, so its size is also its far corner.
                // min and max find the edges without assuming which corner lands first. Half a
                // pixel is allowed for rounding.
                const Vec2 end = xf.xform(c->size());
                const Vec2 start = xf.xform({0, 0});
                EXPECT_GE(std::min(start.x, end.x), -0.5f) << ControlTree::class_name(*c);
                EXPECT_LE(std::max(start.x, end.x), view.size.x + 0.5f) << ControlTree::class_name(*c);
                EXPECT_LE(std::max(start.y, end.y), view.size.y + 0.5f) << ControlTree::class_name(*c);
            }
            // size() is in the sidebar's own units, so the width is the same number at both screen
            // sizes.
            EXPECT_NEAR(editor->sidebar()->size().x, EditorSidebar::WIDTH, 0.5f);
            // The dialogs grow with the screen and still take the player's taps where they are drawn.
            editor->rules_dialog()->open();
            ui.frames();
            Button* close = editor->rules_dialog()->ok_button();
            // The tap goes to the middle of the button as drawn on screen and not through press(),
            // so a dialog whose hit area did not follow its scale would stay open.
            const Vec2 at = close->global_transform_with_canvas().xform(close->size() * 0.5f);
            EXPECT_TRUE(view.has_point(at));
            ui.tap(at);
            EXPECT_FALSE(editor->rules_dialog()->is_open());
            ui.tree.root()->remove_child(editor).reset();
        }
    }
    // The locale is shared by the whole process, and other tests compare Russian texts.
    GameLocalization::apply_locale("ru");
}

}  // namespace
}  // namespace khv::game
