// The round played with a game pad, through the window's own event path: SDL's game controller events
// turned into input events by the same translator the window uses (ScriptedInput).
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/actors/cat_projectile.h"
#include "game/data/desktop_preferences.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/ui/game_hud.h"
#include "platform/app/scripted_input.h"
#include "platform/input/input.h"
#include "platform/input/key.h"
#include "platform/render/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"

namespace khv::game {
namespace {

using platform::JoyAxis;
using platform::JoyButton;
using platform::JoyDeadZone;
using platform::Vec2;

// One fresh round of the round's scene, on a 1280 x 720 screen.
struct PadRound {
    PadRound() : input(ui.tree) {
        platform::Input::main().reset();
        platform::Viewport::of(ui.tree).set_screen_size({1280, 720});
        round = ui.tree.root()->add_child(RoundScene::instantiate());
        ui.frames(2);
        round->slingshot()->launched.connect(round, [this](SlingshotProjectile* cat) {
            launch_position = cat->global_position();
            launch_velocity = cat->linear_velocity();
            ++launches;
        });
    }
    ~PadRound() { platform::Input::main().reset(); }
    // A world point in screen pixels, as the player sees it.
    Vec2 to_screen(Vec2 world) {
        const platform::Viewport& vp = platform::Viewport::of(ui.tree);
        return vp.screen_transform().xform(vp.canvas_transform().xform(world));
    }

    platform::testing::UiFixture ui;
    platform::ScriptedInput input;
    GameRound* round = nullptr;
    Vec2 launch_position, launch_velocity;
    int launches = 0;
};

// The raw stick reading that stands for `pull` once through the dead zone: the inverse of its stretch.
Vec2 stick_for(Vec2 pull, float max_pull) {
    const float share = pull.length() / max_pull;
    const float raw =
        JoyDeadZone::STICK_DEAD_ZONE + share * (JoyDeadZone::STICK_FULL - JoyDeadZone::STICK_DEAD_ZONE);
    return pull * (raw / pull.length());
}

class RoundPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        DesktopPreferences().apply_input();
    }
    void TearDown() override { DesktopPreferences().apply_input(); }
};

TEST_F(RoundPadTest, APadsAimGivesTheSameLaunchAsTheSamePullByMouse) {
    // Back and down, back and up, a short one, and one past the longest pull (cut for both).
    for (const Vec2 drag : {Vec2{-100, 45}, Vec2{-70, -30}, Vec2{-24, 10}, Vec2{-150, 90}}) {
        PadRound by_mouse;
        Slingshot* sling = by_mouse.round->slingshot();
        const Vec2 rest = sling->loaded_projectile()->global_position();
        by_mouse.input.press_mouse(by_mouse.to_screen(rest));
        by_mouse.ui.frames(1);
        by_mouse.input.move_mouse(by_mouse.to_screen(rest + drag));
        by_mouse.ui.frames(1);
        const Vec2 pull = sling->pull();  // what the mouse made of it, whole pixels and all
        ASSERT_LE(pull.length(), sling->max_pull + 1e-3f);
        ASSERT_LT((pull - drag).length(), drag.length() > sling->max_pull ? drag.length() : 1.5f);
        by_mouse.input.release_mouse(by_mouse.to_screen(rest + drag));
        ASSERT_EQ(by_mouse.launches, 1) << drag.x << "," << drag.y;

        PadRound by_pad;
        by_pad.input.move_pad_stick(JoyAxis::LEFT_X, stick_for(pull, by_pad.round->slingshot()->max_pull));
        by_pad.ui.frames(1);
        EXPECT_TRUE(by_pad.round->slingshot()->is_preview_shown());
        by_pad.input.press_pad_button(JoyButton::A);
        by_pad.input.release_pad_button(JoyButton::A);
        ASSERT_EQ(by_pad.launches, 1) << drag.x << "," << drag.y;

        // The stick's whole 16-bit steps are far finer than a pixel.
        EXPECT_NEAR(by_pad.launch_velocity.x, by_mouse.launch_velocity.x, 0.2f) << drag.x << "," << drag.y;
        EXPECT_NEAR(by_pad.launch_velocity.y, by_mouse.launch_velocity.y, 0.2f) << drag.x << "," << drag.y;
        EXPECT_NEAR(by_pad.launch_position.x, by_mouse.launch_position.x, 0.02f);
        EXPECT_NEAR(by_pad.launch_position.y, by_mouse.launch_position.y, 0.02f);
        EXPECT_NEAR(by_mouse.launch_velocity.x, -pull.x * sling->launch_speed, 0.01f);
        // And they fly alike.
        by_mouse.ui.frames(20);
        by_pad.ui.frames(20);
        ASSERT_NE(by_mouse.round->active_cat(), nullptr);
        ASSERT_NE(by_pad.round->active_cat(), nullptr);
        EXPECT_LT(
            (by_pad.round->active_cat()->global_position() - by_mouse.round->active_cat()->global_position())
                .length(),
            0.1f);
    }
}

TEST_F(RoundPadTest, ThePadPausesUsesTheAbilityAndKeepsTheStickForTheSlingshot) {
    PadRound r;
    GameRound* round = r.round;
    auto* hud = dynamic_cast<GameHUD*>(round->find_child("HUD"));
    ASSERT_NE(hud, nullptr);
    ASSERT_FALSE(round->cat_definition.ability_action.empty());
    // The stick alone (which the slingshot takes) turns the hints to the pad's words.
    r.input.press_key(platform::Key::A);
    r.input.release_key(platform::Key::A);
    ASSERT_FALSE(hud->is_pad_ui());
    r.input.move_pad_stick(JoyAxis::LEFT_X, {-0.5f, 0.0f});
    EXPECT_TRUE(hud->is_pad_ui());
    EXPECT_TRUE(round->slingshot()->is_dragging());
    r.input.move_pad_stick(JoyAxis::LEFT_X, {});
    // Start pauses; in the pause panel the stick moves the focus; Start resumes.
    r.input.press_pad_button(JoyButton::START);
    r.input.release_pad_button(JoyButton::START);
    r.ui.frames(1);
    ASSERT_TRUE(r.ui.tree.is_paused());
    EXPECT_TRUE(hud->is_pad_ui());
    r.input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, 1.0f});
    r.input.move_pad_stick(JoyAxis::LEFT_X, {});
    platform::Control* focused = platform::GuiManager::of(r.ui.tree).focused();
    ASSERT_NE(focused, nullptr) << "the stick reaches the pause panel";
    EXPECT_TRUE(hud->overlay()->is_ancestor_of(focused));
    r.input.press_pad_button(JoyButton::START);
    r.input.release_pad_button(JoyButton::START);
    r.ui.frames(1);
    EXPECT_FALSE(r.ui.tree.is_paused());

    // Aim and throw; X uses the ability in flight.
    r.input.move_pad_stick(JoyAxis::LEFT_X, {-0.9f, 0.3f});
    r.input.press_pad_button(JoyButton::A);
    r.input.release_pad_button(JoyButton::A);
    r.ui.frames(3);
    ASSERT_EQ(round->state(), RoundState::FLYING);
    CatProjectile* cat = round->active_cat();
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(cat->ability_spent());
    r.input.press_pad_button(JoyButton::X);
    r.input.release_pad_button(JoyButton::X);
    r.ui.frames(1);
    EXPECT_TRUE(cat->ability_spent());
    // The stick moves nothing of the HUD meanwhile: the slingshot keeps it while the round plays.
    platform::Control* before = platform::GuiManager::of(r.ui.tree).focused();
    r.input.move_pad_stick(JoyAxis::LEFT_X, {0.0f, -1.0f});
    r.ui.frames(40);
    r.input.move_pad_stick(JoyAxis::LEFT_X, {1.0f, 0.0f});
    EXPECT_EQ(platform::GuiManager::of(r.ui.tree).focused(), before);
}

}  // namespace
}  // namespace khv::game
