// The round's desktop keys, pressed as a player would, through the real HUD of the round's scene.
#include <cstdlib>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/actors/cat_projectile.h"
#include "game/data/desktop_preferences.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/ui/game_hud.h"
#include "platform/input/key.h"
#include "platform/ui/button.h"

namespace khv::game {
namespace {

using platform::Key;
using platform::Vec2;

// The tree owns the round and its HUD, so both pointers are borrowed and hold only while that
// round stays in the tree.
class RoundKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        // Applies a newly constructed preferences object, as TearDown does again, so keys rebound
        // through another instance in one test do not stay in force for the next.
        DesktopPreferences().apply_input();
        round = ui.tree.root()->add_child(RoundScene::instantiate());
        ui.frames(2);
        // The cast gives null both when the child is missing and when it has another type, so the
        // assertion below covers both.
        hud = dynamic_cast<GameHUD*>(round->find_child("HUD"));
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(round->state(), RoundState::READY);
    }
    void TearDown() override { DesktopPreferences().apply_input(); }
    bool paused() { return ui.tree.is_paused(); }

    platform::testing::UiFixture ui;
    GameRound* round = nullptr;
    GameHUD* hud = nullptr;
};

TEST_F(RoundKeysTest, PauseKeysToggleThePausePanelBothWays) {
    // The second key starts from the unpaused state the first one left, so each key has to open
    // and close the panel by itself.
    for (const Key key : {Key::SPACE, Key::ESCAPE}) {
        ui.key(key);
        ui.frames(1);
        EXPECT_TRUE(paused()) << static_cast<int>(key);
        EXPECT_TRUE(hud->overlay()->is_visible());
        // The HUD keeps listening while the game stands still.
        ui.key(key);
        ui.frames(1);
        EXPECT_FALSE(paused()) << static_cast<int>(key);
        EXPECT_FALSE(hud->overlay()->is_visible());
    }
}

TEST_F(RoundKeysTest, HomeBringsTheCameraBackAndTheAbilityKeyWorksOnlyInFlight) {
    GameCamera* camera = round->camera();
    // Zoom and position are both moved off home first, otherwise the checks after the key would
    // pass without it doing anything.
    camera->set_zoom(1.6f);
    camera->set_position(camera->home_position() + Vec2{60, -40});
    ui.key(Key::HOME);
    EXPECT_FLOAT_EQ(camera->zoom(), 1.0f);
    EXPECT_EQ(camera->position(), camera->home_position());

    ASSERT_FALSE(round->cat_definition.ability_action.empty());
    // The cat is reached through the slingshot while it sits in the pouch, and through
    // active_cat() once the round is FLYING.
    auto* loaded = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
    ASSERT_NE(loaded, nullptr);
    ui.key(Key::E);
    ui.frames(1);
    EXPECT_FALSE(loaded->ability_spent()) << "the ability fired from the pouch";
    ASSERT_TRUE(round->slingshot()->launch_from_pull({-100, 30}));
    ui.frames(3);
    ASSERT_EQ(round->state(), RoundState::FLYING);
    CatProjectile* cat = round->active_cat();
    ASSERT_NE(cat, nullptr);
    ui.key(Key::E);
    ui.frames(1);
    EXPECT_TRUE(cat->ability_spent());
}

TEST_F(RoundKeysTest, ReboundKeysTakeOverAndTheHintsFollowThem) {
    DesktopPreferences prefs;
    // Slot 2 is the pause key and slot 0 the ability key, as the checks below show.
    ASSERT_EQ(prefs.bind_key(2, static_cast<int>(Key::P)), platform::ErrorCode::SUCCESS);
    ASSERT_EQ(prefs.bind_key(0, static_cast<int>(Key::Q)), platform::ErrorCode::SUCCESS);
    prefs.apply_input();
    hud->refresh_desktop_help();
    EXPECT_NE(hud->ability_button()->text().find(platform::key_display_name(Key::Q)), std::string::npos)
        << hud->ability_button()->text();
    // The old key is pressed while the game runs, so a leftover binding would show up as a pause.
    ui.key(Key::SPACE);
    ui.frames(1);
    EXPECT_FALSE(paused()) << "the old pause key still pauses";
    ui.key(Key::P);
    ui.frames(1);
    EXPECT_TRUE(paused());
    ui.key(Key::P);
    ui.frames(1);
    EXPECT_FALSE(paused());
}

TEST_F(RoundKeysTest, RestartKeyReplacesTheRoundWithAFreshOne) {
    ASSERT_TRUE(round->slingshot()->launch_from_pull({-100, 30}));
    ui.frames(2);
    ASSERT_EQ(round->state(), RoundState::FLYING);
    // The restart destroys the old round, so the fixture's raw pointer must not be used after the
    // key; the weak reference can still be tested.
    platform::WeakRef<GameRound> old(round);
    ui.key(Key::R);
    ui.frames(2);
    EXPECT_FALSE(old);
    GameRound* fresh = nullptr;
    for (size_t i = 0; i < ui.tree.root()->child_count(); ++i)
        if (auto* r = dynamic_cast<GameRound*>(ui.tree.root()->child(i))) fresh = r;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->state(), RoundState::READY);
    EXPECT_EQ(fresh->shots_left(), fresh->level.shots);
}

}  // namespace
}  // namespace khv::game
