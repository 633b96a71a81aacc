#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/actors/wooden_block.h"
#include "game/app/game_app.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/gameplay/game_round.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/game_hud.h"
#include "game_app_fixture.h"
#include "platform/ui/label.h"

namespace khv::game {
namespace {

// The editor among the shell's other screens: back leads from it to the menu and it stays, hidden; a
// won test round whose reward cannot be saved says so.
class GameAppEditorTest : public GameAppTest {
protected:
    LevelEditor* open_editor() {
        app->show_editor();
        frames(1);
        EXPECT_TRUE(app->is_editor_showing());
        return app->editor();
    }
};

TEST_F(GameAppEditorTest, BackFromTheEditorOpensTheMenuAndTheEditorStaysHidden) {
    start(profile_file());
    LevelEditor* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(round(), nullptr) << "the screen before it was freed";
    back();
    EXPECT_TRUE(app->is_transition_pending()) << "the menu opens at the end of the frame";
    frames(1);
    EXPECT_FALSE(app->is_editor_showing());
    EXPECT_EQ(app->editor(), editor);
    EXPECT_FALSE(editor->can_process());
    EXPECT_FALSE(app->is_transition_pending());
    EXPECT_EQ(open_editor(), editor) << "opened again, the same editor";
}

TEST_F(GameAppEditorTest, AnEditorWinThatCannotBeSavedShowsTheSaveWarning) {
    // The profile's folder is a file: nothing can be written there.
    const std::string blocked = folder / "blocked";
    std::ofstream(blocked) << "x";
    start(blocked + "/profile.json");
    LevelEditor* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    editor->request_play();
    frames(2);
    ASSERT_NE(round(), nullptr);
    ASSERT_TRUE(round()->editor_preview);
    win();
    EXPECT_TRUE(app->profile()->has_reward(RewardCatalog::EDITOR_REWARD)) << "kept for the rest of the run";
    ASSERT_NE(app->hud(), nullptr);
    EXPECT_NE(app->hud()->detail_label()->text().find(SAVE_WARNING), std::string::npos);
}

// The materials' patterns follow the profile's option into every yard the player sees: the round's
// blocks and houses (a restarted round's too) and the editor's canvas, and a change in the settings
// reaches them at once and is saved.
TEST_F(GameAppEditorTest, MaterialPatternsFollowTheOptionIntoRoundsAndTheEditor) {
    {
        PlayerProfile stored(profile_file());
        stored.desktop.material_patterns = true;
        ASSERT_EQ(stored.save_data(), platform::ErrorCode::SUCCESS);
    }
    start_sandbox(profile_file());
    const auto blocks_show = [&](bool on) {
        int blocks = 0;
        for (platform::Node* node : round()->actors()->children()) {
            if (auto* block = dynamic_cast<WoodenBlock*>(node)) {
                EXPECT_EQ(block->material_patterns(), on);
                ++blocks;
            }
        }
        EXPECT_GT(blocks, 0) << "the sandbox yard has blocks";
    };
    ASSERT_NE(round(), nullptr);
    blocks_show(true);
    app->profile()->desktop.material_patterns = false;
    app->on_desktop_settings_changed();
    blocks_show(false);
    {
        PlayerProfile saved(profile_file());
        saved.load_data();
        EXPECT_FALSE(saved.desktop.material_patterns);
    }
    app->profile()->desktop.material_patterns = true;
    app->on_desktop_settings_changed();
    round()->restart();
    frames(1);
    blocks_show(true);

    LevelEditor* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->canvas()->material_patterns());
    app->profile()->desktop.material_patterns = false;
    app->on_desktop_settings_changed();
    EXPECT_FALSE(editor->canvas()->material_patterns());
}

}  // namespace
}  // namespace khv::game
