/*
 * Plays two shots in a real round and compares the trail's dots with the places where the cat was
 * at the end of each physics frame. Both directions are checked: a dot must lie near the path, and
 * the recorded path must have dots along it. The second shot also shows that the first one's dots
 * become the previous trail. A restart then has to bring a round with both trails empty.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/visuals/shot_trail.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "support/polyline_distance.h"

namespace khv::game {
namespace {

using platform::Vec2;

using test::distance_to_path;

// A real round: the dots follow the flown cat within a pixel, shot after shot, under the actors.
TEST(RoundTrail, ARoundsTrailFollowsTheFlownPathWithinAPixelAndARestartClearsIt) {
    platform::SceneTree tree;
    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto owned = std::make_unique<GameRound>();
    // The level is set before the round enters the tree, since add_child already builds the trail
    // that is read right after it, with no frame in between.
    owned->level = CampaignCatalog::LEVELS()[2];
    GameRound* round = tree.root()->add_child(std::move(owned));
    ShotTrail* trail = round->shot_trail();
    ASSERT_NE(trail, nullptr);
    EXPECT_LT(trail->index(), round->actors()->index()) << "drawn below the actors";

    std::vector<Vec2> flown;
    // The recorder looks the cat up by id at each frame end, because a cat may be freed while the
    // recorder stays connected. An id that finds no cat records nothing, where a kept pointer
    // would dangle.
    platform::ObjectId cat_id = 0;
    tree.physics_frame_end.connect([&] {
        if (auto* cat = dynamic_cast<CatProjectile*>(platform::Object::from_id(cat_id));
            cat != nullptr && !cat->is_queued_for_deletion())
            flown.push_back(cat->global_position());
    });
    std::vector<Vec2> first_dots;
    // The pulls are about 90 and 104.97 px long, so neither reaches the slingshot's cut at 105 px.
    for (const Vec2 pull : {Vec2{-66.9f, 60.2f}, Vec2{-104.9f, 3.7f}}) {
        for (int i = 0; i < 3000 && round->state() != RoundState::READY; ++i) loop.iterate(0.0);
        ASSERT_EQ(round->state(), RoundState::READY);
        auto* cat = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
        ASSERT_NE(cat, nullptr);
        cat_id = cat->instance_id();
        ASSERT_TRUE(round->slingshot()->launch_from_pull(pull));
        // The path starts anew at the launch point, which the first dot must equal exactly.
        flown = {cat->global_position()};
        // Until the next cat is loaded, or after the win while the cat still moves.
        for (int i = 0; i < 3000 && round->state() == RoundState::FLYING; ++i) loop.iterate(0.0);
        for (int i = 0; i < 120 && round->state() == RoundState::WON; ++i) loop.iterate(0.0);
        ASSERT_GT(flown.size(), 30u);
        const std::vector<Vec2>& dots = trail->dots();
        ASSERT_GT(dots.size(), 10u);
        EXPECT_EQ(dots.front(), flown.front());
        for (size_t i = 0; i < dots.size(); ++i)
            EXPECT_LT(distance_to_path(dots[i], flown), 1.0f) << "dot " << i << " of " << dots.size();
        // ... and cover all of it: every place the cat was has a dot near (the round sees the last one
        // at its next update).
        for (size_t k = 0; k + 1 < flown.size(); ++k) {
            float nearest = 1e30f;
            for (const Vec2 d : dots) nearest = std::min(nearest, (d - flown[k]).length());
            EXPECT_LE(nearest, ShotTrail::DOT_SPACING + 1.0f) << "position " << k << " of " << flown.size();
        }
        if (first_dots.empty()) {
            first_dots = dots;
            EXPECT_TRUE(trail->previous_dots().empty());
        } else {
            EXPECT_EQ(trail->previous_dots(), first_dots) << "the shot before, fainter";
        }
    }

    // Ids are compared because a new round could be given the freed one's address.
    const platform::ObjectId played = round->instance_id();
    round->restart();
    loop.iterate(0.0);
    auto* fresh = dynamic_cast<GameRound*>(tree.root()->find_child("GameRound"));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->instance_id(), played);
    EXPECT_TRUE(fresh->shot_trail()->dots().empty());
    EXPECT_TRUE(fresh->shot_trail()->previous_dots().empty());
}

}  // namespace
}  // namespace khv::game
