// The editor's road through the shell: opened once and kept while other screens show, a test round of a
// copy of the draft, and the win reported back.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/dog_target.h"
#include "game/app/game_app.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/gameplay/game_round.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/text/translation_server.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

// Runs the app shell on a bare scene tree with a hand-stepped loop and opens the editor, keeping
// the profile and the draft in a temporary folder. Tests then go through play() and win(), which
// step the frames that a screen change or a result needs.
class EditorRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        const char* old = std::getenv("KHVOSTOBOI_DATA_DIR");
        // Copied into a string because the next setenv may invalidate the pointer from getenv. An
        // empty string later tells TearDown to unset the variable.
        if (old != nullptr) _old_data_dir = old;
        setenv("KHVOSTOBOI_DATA_DIR", folder.path().c_str(), 1);
        loop.set_fixed_step(true);
        auto shell = std::make_unique<GameApp>();
        // Both paths are set before the shell joins the tree, so it starts with an empty profile
        // and no draft from an earlier run.
        shell->profile_path = folder / "profile.json";
        shell->editor_recovery_path = folder / "editor_draft.json";
        app = tree.root()->add_child(std::move(shell));
        frames(1);
        app->show_editor();
        frames(1);
        ASSERT_NE(app->editor(), nullptr);
    }
    void TearDown() override {
        // The shell goes first, while the tree and the folder still exist. Mute, volumes and
        // locale are shared by the whole process and would otherwise leak into later tests.
        if (app != nullptr) tree.root()->remove_child(app).reset();
        SoundToggle::set_muted(false);
        SoundControls::set_volume("Music", 1.0);
        SoundControls::set_volume("SFX", 1.0);
        platform::TranslationServer::singleton().set_locale("ru");
        if (_old_data_dir.empty())
            unsetenv("KHVOSTOBOI_DATA_DIR");
        else
            setenv("KHVOSTOBOI_DATA_DIR", _old_data_dir.c_str(), 1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    LevelEditor* editor() const { return app->editor(); }
    void play() {
        editor()->request_play();
        frames(2);
        ASSERT_NE(app->game(), nullptr);
    }
    void win() {
        // Loops over a copy of the child list, since destroying dogs can change the list itself.
        for (platform::Node* node : std::vector<platform::Node*>(app->game()->actors()->children()))
            if (auto* dog = dynamic_cast<DogTarget*>(node)) dog->destroy();
        frames(2);
        ASSERT_EQ(app->game()->state(), RoundState::WON);
    }
    bool has_editor_reward() const { return app->profile()->has_reward(RewardCatalog::EDITOR_REWARD); }

    // Members are destroyed in reverse order, so the loop goes before the tree it refers to, and
    // the folder outlives both.
    test::TempFolder folder;
    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    GameApp* app = nullptr;

private:
    std::string _old_data_dir;
};

TEST_F(EditorRoadTest, EditorIsKeptHiddenDuringATestRoundAndComesBackWithItsHistory) {
    LevelEditor* first = editor();
    EXPECT_TRUE(first->is_visible());
    first->canvas()->select(LevelCanvas::SELECT_BLOCK, 0);
    // begin_edit and finish_edit bracket the move into one history step, which is why a single
    // undo below empties the history.
    first->begin_edit();
    first->canvas()->move_selected(first->canvas()->selected_position() + platform::Vec2{20, 0});
    first->finish_edit();
    // A copy by value, so later comparisons show whether the round or the return changed the
    // editor's own draft.
    const LevelDefinition draft = first->draft();
    play();
    EXPECT_TRUE(app->game()->editor_preview);
    EXPECT_EQ(app->game()->level, draft);
    EXPECT_FALSE(first->is_visible());
    EXPECT_FALSE(first->can_process());
    app->game()->return_to_menu();
    frames(2);
    EXPECT_EQ(app->game(), nullptr);
    ASSERT_EQ(editor(), first) << "created once";
    EXPECT_TRUE(first->is_visible());
    EXPECT_TRUE(first->can_process());
    EXPECT_EQ(first->draft(), draft);
    // Undo after test play reaches the state before the move.
    first->undo();
    EXPECT_NE(first->draft(), draft);
    EXPECT_EQ(first->undo_depth(), 0u);
}

TEST_F(EditorRoadTest, WinOfTheUnchangedDraftMarksItAndGrantsTheEditorReward) {
    ASSERT_FALSE(has_editor_reward());
    play();
    win();
    EXPECT_TRUE(editor()->draft().is_author_completed());
    EXPECT_TRUE(has_editor_reward());
}

TEST_F(EditorRoadTest, WinAfterTheDraftChangedRecordsNothing) {
    play();
    // The draft changes while the round is under way (as a restored history step would).
    editor()->draft().block_positions[0].x += 10.0f;
    // The round still plays the level it was given at the start. Its win therefore belongs to a
    // draft that no longer matches, and neither the completion mark nor the reward may be given.
    win();
    EXPECT_FALSE(editor()->draft().is_author_completed());
    EXPECT_FALSE(has_editor_reward());
}

}  // namespace
}  // namespace khv::game
