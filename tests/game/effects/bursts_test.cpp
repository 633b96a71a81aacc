/*
 * Checks how long effect nodes live, the z index they draw at, and the progress and drift they
 * give for a set elapsed time. Lifetimes are counted by running each node in a tree of its own,
 * frame by frame. The other tests set the public fields directly and need no tree.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/effects/ability_burst.h"
#include "game/effects/impact_burst.h"
#include "game/visuals/hero_hit_echo.h"
#include "platform/core/object.h"
#include "platform/core/scene_tree.h"

namespace khv::game {
namespace {

// Frames of 1/60 s until the node is gone; -1 when it outlives `limit` frames.
template <class T>
int frames_alive(std::unique_ptr<T> node, int limit = 200) {
    platform::SceneTree tree;
    // The id stays usable after the tree has freed the node, when a kept pointer would dangle.
    const platform::ObjectId id = tree.root()->add_child(std::move(node))->instance_id();
    for (int frame = 1; frame <= limit; ++frame) {
        tree.process_frame(1.0 / 60.0);
        tree.flush_end_of_frame();
        if (platform::Object::from_id(id) == nullptr) return frame;
    }
    return -1;
}

TEST(Bursts, EffectNodesFreeThemselvesWhenTheirLifetimeRunsOut) {
    struct Case {
        const char* what;
        int frames;
        int expected;
    };
    auto ability = [](double lifetime) {
        auto b = std::make_unique<AbilityBurst>();
        b->lifetime = lifetime;
        return b;
    };
    const std::vector<Case> cases = {
        {"ability burst, lifetime 0", frames_alive(ability(0.0)), 1},
        {"ability burst, default 0.6 s", frames_alive(std::make_unique<AbilityBurst>()), 36},
        {"jump burst, 0.3 s", frames_alive(ability(0.3)), 18},
        {"impact burst, 0.38 s", frames_alive(std::make_unique<ImpactBurst>()), 23},
        {"hit echo, 1.1 s", frames_alive(std::make_unique<HeroHitEcho>()), 66},
    };
    // Summed 1/60 s steps can reach a lifetime a frame early or late: 0.38 s is 22.8 frames,
    // expected as 23. The -1 of a node that outlived the limit fails even against 1, being 2 away.
    for (const Case& c : cases) EXPECT_NEAR(c.frames, c.expected, 1) << c.what;
}

TEST(Bursts, DrawAboveTheActorsInLayers) {
    EXPECT_EQ(AbilityBurst().z_index(), 5);
    EXPECT_EQ(ImpactBurst().z_index(), 6);
    EXPECT_EQ(HeroHitEcho().z_index(), 2);
}

TEST(Bursts, ProgressGuardsAZeroLifetime) {
    AbilityBurst burst;
    burst.lifetime = 0.0;
    EXPECT_FLOAT_EQ(burst.progress(), 0.0f);
    ImpactBurst impact;
    impact.elapsed = 0.19;
    EXPECT_NEAR(impact.progress(), 0.5f, 1e-6f);
}

TEST(HeroHitEcho, DriftsWithTheDogsMotionForAThirdOfASecondAtMost) {
    HeroHitEcho echo;
    echo.drift_velocity = {600, 0};  // shortened to 180 px/s
    echo.elapsed = 0.1;
    EXPECT_NEAR(echo.drift().x, 180.0f * 0.1f * 0.35f, 1e-4f);
    echo.elapsed = 1.0;
    // Drift time stops growing at 0.32 s, so 1.0 s elapsed gives 180 * 0.32 * 0.35 = 20.16 px.
    EXPECT_NEAR(echo.drift().x, 180.0f * 0.32f * 0.35f, 1e-4f);
}

}  // namespace
}  // namespace khv::game
