/*
 * Runs a round built by RoundScene, restarts it and checks that the fresh round has a HUD of its
 * own and that the old one is gone with its round.
 */
#include "game/gameplay/round_scene.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "game/gameplay/game_round.h"
#include "game/ui/game_hud.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace khv::game {
namespace {

TEST(RoundScene, EveryRoundAndEveryRestartGetsAFreshHud) {
    setenv("KHVOSTOBOI_AUDIO", "none", 1);
    platform::SceneTree tree;
    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    GameRound* round = tree.root()->add_child(RoundScene::instantiate());
    loop.iterate(0);
    auto* hud = dynamic_cast<GameHUD*>(round->find_child("HUD"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(round->hud(), hud);
    // The weak reference can still be tested after the old HUD is freed, when the raw pointer
    // dangles. Comparing addresses would prove nothing, as the new HUD may reuse the old one's.
    platform::WeakRef<GameHUD> old_hud(hud);
    round->restart();
    loop.iterate(0);
    loop.iterate(0);
    ASSERT_EQ(tree.root()->child_count(), 1u);
    auto* fresh = dynamic_cast<GameRound*>(tree.root()->child(0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old_hud);
    auto* fresh_hud = dynamic_cast<GameHUD*>(fresh->find_child("HUD"));
    ASSERT_NE(fresh_hud, nullptr);
    EXPECT_EQ(fresh->hud(), fresh_hud);
}

}  // namespace
}  // namespace khv::game
