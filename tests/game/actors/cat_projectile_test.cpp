/*
 * Follows thrown cats through flight, first contact and ability use, with the bomb's blast and the
 * zigzag wave measured in detail. Cats are launched by throw_cat into a fresh ActorYard, which has
 * ground or gravity only where a test needs them. Signals are counted through listeners connected
 * after the launch, and time passes in fixed steps of 1/60 s. Much of the state checked here hangs
 * on the first contact, which ends meowing and the chance to use an ability, sets off a bomb and
 * stops a wave.
 */
#include "game/actors/cat_projectile.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "actor_yard.h"
#include "game/actors/breakable_rope.h"
#include "game/actors/cat_ability.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/data/character_catalog.h"
#include "game/effects/ability_burst.h"

namespace khv::game {
namespace {

using platform::Vec2;
using testing::ActorYard;

CharacterDefinition cat_of(const std::string& kind) {
    CharacterDefinition d;
    d.id = kind;
    d.species = "cat";
    return d;
}

// The cat is already launched when this returns, so a listener connected afterwards misses
// whatever the launch itself emitted.
CatProjectile* throw_cat(ActorYard& yard, const std::string& kind, Vec2 at, Vec2 velocity) {
    const CharacterDefinition def = cat_of(kind);
    CatProjectile* cat = yard.add(ActorTemplates::cat(&def, at));
    cat->launch(velocity);
    return cat;
}

TEST(CatProjectile, MeowsFiveTimesAtMostWhileAirborne) {
    ActorYard yard(false, false);
    CatProjectile* cat = throw_cat(yard, "classic", {0, 0}, {400, 0});
    int meows = 0;
    cat->meow_requested.connect([&]() { ++meows; });
    EXPECT_EQ(cat->meow_count(), 1);  // at launch
    yard.seconds(0.7);
    EXPECT_EQ(cat->meow_count(), 2);
    yard.seconds(5.0);
    EXPECT_EQ(cat->meow_count(), CatProjectile::MAX_MEOWS);
    // One less than the count, because the meow at launch came before the listener was connected.
    EXPECT_EQ(meows, CatProjectile::MAX_MEOWS - 1);
}

TEST(CatProjectile, ASlowCatAtTheTopOfItsArcDoesNotCountAirborneTime) {
    ActorYard yard(false);
    CatProjectile* cat = throw_cat(yard, "classic", {0, 0}, {0, -700});
    // Thrown straight up at 700 px/s: below 60 px/s for about 0.12 s around the top at 0.71 s.
    yard.seconds(1.4);
    // The two bounds place the uncounted time between 0.09 and 0.16 s, on either side of the
    // expected 0.12 s.
    EXPECT_LT(cat->airborne_time(), 1.4 - 0.09);
    EXPECT_GT(cat->airborne_time(), 1.4 - 0.16);
}

TEST(CatProjectile, FirstContactEndsMeowsAndAvailability) {
    ActorYard yard;
    CatProjectile* cat = throw_cat(yard, "classic", {300, 540}, {0, 300});
    int changes = 0;
    cat->ability_availability_changed.connect([&]() { ++changes; });
    EXPECT_TRUE(cat->can_activate_ability());
    yard.seconds(1.0);
    EXPECT_TRUE(cat->has_contacted());
    // Landing reports the loss of the ability exactly once, even though the cat stays in touch
    // with the ground for the rest of the second.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(cat->can_activate_ability());
    EXPECT_FALSE(cat->activate_ability());
    const int meows = cat->meow_count();
    yard.seconds(3.0);
    EXPECT_EQ(cat->meow_count(), meows);
}

TEST(CatProjectile, NoAbilityBeforeLaunchWhilePausedOrAsAFragment) {
    ActorYard yard(false, false);
    const CharacterDefinition def = cat_of("classic");
    // Added but never launched, as a cat waiting in the slingshot would be.
    CatProjectile* pouch = yard.add(ActorTemplates::cat(&def, {0, 0}));
    EXPECT_FALSE(pouch->can_activate_ability());
    CatProjectile* flying = throw_cat(yard, "classic", {0, 200}, {500, 0});
    yard.tree.set_paused(true);
    EXPECT_FALSE(flying->can_activate_ability());
    yard.tree.set_paused(false);
    EXPECT_TRUE(flying->can_activate_ability());
    // Turning into a fragment takes the ability away in mid-flight and shrinks the collision
    // circle along with the scale.
    flying->make_fragment();
    EXPECT_FALSE(flying->can_activate_ability());
    EXPECT_FLOAT_EQ(flying->projectile_scale(), 0.72f);
    EXPECT_FLOAT_EQ(flying->mass(), 1.0f);
    EXPECT_FLOAT_EQ(flying->shapes()[0].radius, CatProjectile::RADIUS * 0.72f);
}

TEST(CatProjectile, TheBombDetonatesAtFirstContactAndNeverTwice) {
    // The first round leaves the bomb to go off by itself at its contact; the second activates it
    // by hand beforehand. Both must end in one burst and one ability_used.
    for (bool triggered : {false, true}) {
        ActorYard yard;
        CatProjectile* cat = throw_cat(yard, "bomb", {300, -200}, {0, 0});
        WoodenBlock* block = yard.add(ActorTemplates::block({420, 603}, {140, 34}, "glass"));
        int used = 0;
        cat->ability_used.connect([&]() { ++used; });
        // The cat is gone after the blast, so its pointer must not be used then; the id can still
        // be looked up and gives null.
        const platform::ObjectId id = cat->instance_id();
        yard.seconds(0.8);  // past the block's grace before the cat lands
        if (triggered) {
            EXPECT_TRUE(cat->activate_ability());
            EXPECT_FALSE(cat->activate_ability());
        }
        int bursts = 0;
        // Steps frame by frame for at most 1.5 s and stops at the first frame that shows a burst,
        // so a bomb that never goes off fails the test instead of hanging it.
        for (int i = 0; i < 90 && bursts == 0; ++i) {
            yard.frames(1);
            bursts = yard.count<AbilityBurst>();
        }
        EXPECT_EQ(bursts, 1) << triggered;
        yard.seconds(0.5);
        EXPECT_EQ(used, 1) << triggered;
        EXPECT_EQ(platform::Object::from_id(id), nullptr) << triggered;
        (void)block;
    }
}

TEST(CatProjectile, TheBlastPushesOutwardAndUpAndReachesItsRadiusOnly) {
    ActorYard yard(false, false);
    CatProjectile* cat = throw_cat(yard, "bomb", {600, 300}, {0, 0});
    // The cat shares its position with the first block, so both are taken out of collision;
    // otherwise they would push each other apart before the blast.
    cat->set_collision_layer(0);
    cat->set_collision_mask(0);
    struct Target {
        Vec2 at;
        WoodenBlock* block = nullptr;
    };
    // Four distances: the origin itself, 100 px, and 191 and 189 px, which lie just outside and
    // just inside the radius.
    std::vector<Target> targets = {{{600, 300}}, {{700, 300}}, {{600 - 191, 300}}, {{600, 300 + 189}}};
    for (Target& t : targets) {
        t.block = yard.add(ActorTemplates::block(t.at, {10, 10}, "metal"));
        t.block->set_collision_mask(0);
        t.block->set_collision_layer(0);
    }
    HangingWeight* weight = yard.add(ActorTemplates::weight({600, 420}));
    yard.seconds(1.0);
    // Origin and radius are read before the activation, because a bomb cat does not outlive its
    // blast.
    const Vec2 origin = cat->global_position();
    const float radius = cat->blast_radius;
    ASSERT_TRUE(cat->activate_ability());
    yard.frames(1);
    // The push falls in a straight line from 770 at the origin to 220 at the edge. With a radius
    // of 190, a block 100 px away gets 220 + 550 * (1 - 100 / 190), about 481 px/s.
    auto expected_speed = [&](Vec2 at) { return 220.0f + 550.0f * (1.0f - at.distance_to(origin) / radius); };
    // At the origin itself: straight up at 770 px/s, a hit of 850.
    Vec2 v0 = targets[0].block->linear_velocity();
    EXPECT_NEAR(v0.x, 0.0f, 0.5f);
    EXPECT_NEAR(v0.y, -expected_speed(targets[0].at), 2.0f);
    EXPECT_EQ(targets[0].block->hits_left(), 2);  // 850 / 560: one threshold
    // 100 px to the right: outward and upward.
    Vec2 v1 = targets[1].block->linear_velocity();
    EXPECT_NEAR(v1.length(), expected_speed(targets[1].at), 2.0f);
    // The upward part is 0.35 of the outward part; the sign is negative because y points down.
    EXPECT_NEAR(v1.normalized().y / v1.normalized().x, -0.35f, 0.01f);
    // 191 px away: untouched.
    EXPECT_EQ(targets[2].block->linear_velocity(), Vec2(0, 0));
    EXPECT_EQ(targets[2].block->hits_left(), 3);
    // 189 px below: just inside, pushed down and hit at the edge strength (552.5 or more, below metal's 560).
    EXPECT_GT(targets[3].block->linear_velocity().y, 0.0f);
    EXPECT_EQ(targets[3].block->hits_left(), 3);
    // The weight's rope, 120 px away, is cut by the blast.
    EXPECT_TRUE(weight->rope()->is_broken());
    EXPECT_FALSE(weight->is_suspended());
}

TEST(CatProjectile, TheZigzagWaveFollowsItsPreviewAndStopsAtAContact) {
    ActorYard yard(false, false);
    const Vec2 v{600, 0};
    CatProjectile* free_cat = throw_cat(yard, "zigzag", {0, 300}, v);
    CatProjectile* stopped = throw_cat(yard, "zigzag", {0, 800}, v);
    // A wall that the second cat reaches about 0.3 s after its launch.
    auto wall = ActorTemplates::block({180.0f + 23.0f + 17.0f, 800}, {34, 800}, "metal");
    WoodenBlock* w = yard.add(std::move(wall));
    w->set_frozen(true);
    for (int frame = 1; frame <= 120; ++frame) {
        yard.frames(1);
        // Compares flight and preview every quarter of a second, up to 1.5 s; the remaining half
        // second is flown without a comparison.
        if (frame % 15 == 0 && frame <= 90) {
            const double t = frame / 60.0;
            const Vec2 offset = free_cat->trajectory_offset(t, v);
            // The throw is level and there is no gravity, so the height gained or lost since y =
            // 300 is the wave alone.
            EXPECT_NEAR(free_cat->global_position().y - 300.0f, offset.y, 3.0f) << t;
        }
    }
    EXPECT_TRUE(stopped->has_contacted());
    EXPECT_TRUE(stopped->wave_finished());
    EXPECT_FALSE(free_cat->wave_finished());
    // The preview still shows the whole wave, however the flight ended.
    EXPECT_EQ(stopped->trajectory_offset(1.5, v), free_cat->trajectory_offset(1.5, v));
    // Makes sure there is a real wave to compare; an offset of zero throughout could otherwise
    // match a straight flight.
    EXPECT_GT(std::abs(free_cat->trajectory_offset(0.75, v).y), 10.0f);
    // Every other kind flies straight.
    const CharacterDefinition plain = cat_of("classic");
    CatProjectile* classic = yard.add(ActorTemplates::cat(&plain, {0, 0}));
    EXPECT_EQ(classic->trajectory_offset(1.0, v), Vec2(0, 0));
}

}  // namespace
}  // namespace khv::game
