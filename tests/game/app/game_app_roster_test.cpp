/*
 * Works the roster screen as a player would: heroes are picked, a fight is started, and the screen
 * is left for the editor or the campaign menu. SetUp() stores a profile, starts the shell on it
 * and opens the roster, so a test begins with that screen showing. Choices are checked in the
 * shell and in the file, which stored() reads back. A screen request is carried out while a frame
 * runs, so frames() comes before the look at the new screen.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/app/game_app.h"
#include "game/gameplay/game_round.h"
#include "game/levels/player_profile.h"
#include "game/ui/roster_menu.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/app/platform_info.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

// The shell with a profile in a temporary folder, opened on the sandbox roster, run in fixed steps.
class GameAppRosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        loop.set_fixed_step(true);
        // Written before the shell exists, because the shell reads it at its start. The ghost is
        // not the default cat, so a roster that missed the file would show.
        PlayerProfile stored(profile_file());
        stored.cat_id = "ghost";
        stored.dog_id = "jumper";
        ASSERT_EQ(stored.save_data(), platform::ErrorCode::SUCCESS);
        auto shell = std::make_unique<GameApp>();
        shell->profile_path = profile_file();
        shell->editor_recovery_path = folder / "editor_draft.json";
        app = tree.root()->add_child(std::move(shell));
        frames(1);
        // Asked for after the first frame, when the shell is up on its campaign menu.
        app->show_sandbox();
        frames(1);
    }
    void TearDown() override {
        // remove_child() hands over the shell and reset() frees it here, while the tree and the
        // loop still exist. Mute and language are the process's and are put back by hand.
        tree.root()->remove_child(app).reset();
        SoundToggle::set_muted(false);
        platform::TranslationServer::singleton().set_locale("ru");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    std::string profile_file() const { return folder / "profile.json"; }
    // Loads the file anew at each call, so a check sees what has been written up to then.
    PlayerProfile stored() const {
        PlayerProfile profile(profile_file());
        profile.load_data();
        return profile;
    }

    // Members are destroyed in reverse order: the loop goes before the tree it was built on, and
    // the folder goes after both.
    test::TempFolder folder;
    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    GameApp* app = nullptr;
};

TEST_F(GameAppRosterTest, OpensOnTheProfilesHeroesAndSavesEveryChoice) {
    RosterMenu* roster = app->menu();
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(app->game(), nullptr) << "the roster replaces the round";
    EXPECT_FALSE(app->is_transition_pending());
    EXPECT_EQ(roster->selected_cat_id, "ghost");
    EXPECT_EQ(roster->selected_dog_id, "jumper");
    EXPECT_EQ(roster->current_page, 2) << "the ghost's page";
    roster->select_character("frost");
    EXPECT_EQ(app->selected_cat_id, "frost");
    // No frame has run since the choice, so the save happens with the selection itself.
    EXPECT_EQ(stored().cat_id, "frost");
    EXPECT_EQ(stored().dog_id, "jumper");
    // The roster's own mute toggle saves on its press.
    roster->sound_toggle()->press();
    EXPECT_TRUE(stored().sound_muted);
}

TEST_F(GameAppRosterTest, TheFightStartsWithTheChosenHeroesAndFreesTheRoster) {
    // Taken while the roster lives; looking the id up later gives null once the object is freed,
    // which a kept pointer could not tell.
    const platform::ObjectId roster = app->menu()->instance_id();
    app->menu()->show_species("dog");
    app->menu()->select_character("armored");
    app->menu()->play_button->press();
    frames(1);
    ASSERT_NE(app->game(), nullptr);
    EXPECT_EQ(app->menu(), nullptr);
    EXPECT_EQ(platform::Object::from_id(roster), nullptr) << "freed, not only hidden";
    EXPECT_EQ(app->game()->cat_definition.id, "ghost");
    EXPECT_EQ(app->game()->dog_definition.id, "armored");
    EXPECT_FALSE(app->game()->campaign_mode);
    // The sandbox round's way back leads to a fresh roster on the same heroes.
    app->show_sandbox();
    frames(1);
    ASSERT_NE(app->menu(), nullptr);
    EXPECT_EQ(app->menu()->selected_dog_id, "armored");
}

TEST_F(GameAppRosterTest, TheEditorTakesTheRostersSelectionFirst) {
    // Set without the selection signal: leaving for the editor still keeps what the roster shows.
    app->menu()->selected_cat_id = "wind";
    app->menu()->editor_button->press();
    // Checked before a frame runs: the selection is taken over and saved at the press, not at the
    // switch.
    EXPECT_EQ(app->selected_cat_id, "wind");
    EXPECT_EQ(stored().cat_id, "wind");
    frames(1);
    EXPECT_EQ(app->menu(), nullptr);
}

TEST_F(GameAppRosterTest, BackAndTheMenuButtonLeaveForTheCampaignMenuAndWorkWhilePaused) {
    tree.set_paused(true);
    app->menu()->campaign_button->press();
    frames(1);
    EXPECT_EQ(app->menu(), nullptr);
    EXPECT_FALSE(tree.is_paused()) << "switching unpauses";
    app->show_sandbox();
    frames(1);
    ASSERT_NE(app->menu(), nullptr);
    platform::PlatformInfo::main().deliver_go_back_request(tree);
    frames(1);
    EXPECT_EQ(app->menu(), nullptr);
    // The value -1 means that no campaign level is being played.
    EXPECT_EQ(app->campaign_index, -1);
}

}  // namespace
}  // namespace khv::game
