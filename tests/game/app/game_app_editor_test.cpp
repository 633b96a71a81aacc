#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/app/game_app.h"
#include "game/editor/level_editor.h"
#include "game/gameplay/game_round.h"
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

}  // namespace
}  // namespace khv::game
