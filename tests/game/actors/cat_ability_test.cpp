/*
 * Throws cats of several kinds, triggers their ability in flight and measures what it does to
 * speeds, collision exceptions and neighbours. Each test builds its own yard without ground or
 * gravity, so falling never blurs the measured velocities. throw_cat adds and launches a cat, one
 * frame passes, activate_ability is called, and further frames let the effect play out. Positions
 * are in pixels with y pointing down, so a negative y velocity climbs.
 */
#include "game/actors/cat_ability.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "../actors/actor_yard.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/effects/ability_burst.h"

namespace khv::game {
namespace {

using platform::Vec2;
using testing::ActorYard;

CatProjectile* throw_cat(ActorYard& yard, const std::string& kind, Vec2 at, Vec2 velocity) {
    CharacterDefinition def;
    def.id = kind;
    CatProjectile* cat = yard.add(ActorTemplates::cat(&def, at));
    cat->launch(velocity);
    return cat;
}

TEST(CatAbility, TheDashReachesDashSpeedWithoutSlowingAFasterCat) {
    struct Case {
        Vec2 velocity;
        float expected;
    };
    // The second case has a length of 1000 and must be stretched to 1600 along its own direction;
    // the third is already faster than the dash and must keep its 2000.
    for (const Case& c : std::vector<Case>{{{900, 0}, 1600}, {{600, -800}, 1600}, {{2000, 0}, 2000}}) {
        ActorYard yard(false, false);
        CatProjectile* cat = throw_cat(yard, "classic", {0, 0}, c.velocity);
        yard.frames(1);
        ASSERT_TRUE(cat->activate_ability());
        const Vec2 v = cat->linear_velocity();
        EXPECT_NEAR(v.length(), c.expected, 0.5f);
        EXPECT_NEAR(v.normalized().dot(c.velocity.normalized()), 1.0f, 1e-4f);
        EXPECT_NEAR(cat->ability()->time_left(), 0.45, 1e-9);
        // The burst is counted after a further frame, not straight after the activation.
        yard.frames(1);
        EXPECT_EQ(yard.count<AbilityBurst>(), 1);
    }
}

TEST(CatAbility, TheHeavyCatDivesWithTwiceItsMass) {
    ActorYard yard(false, false);
    CatProjectile* cat = throw_cat(yard, "heavy", {0, 0}, {800, -300});
    const float mass = cat->mass();
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    // The throw's direction is given up: 800 forward shrinks to 120, and a climb of 300 turns into
    // a dive of 1450.
    EXPECT_NEAR(cat->linear_velocity().x, 120.0f, 0.5f);
    EXPECT_NEAR(cat->linear_velocity().y, 1450.0f, 0.5f);
    EXPECT_FLOAT_EQ(cat->mass(), 2.0f * mass);
}

TEST(CatAbility, TheGustWeakensWithDistanceAndEndsAtItsRadius) {
    struct Case {
        float distance;
        float speed;
    };
    // The speeds fall in a straight line from 760 at the centre to 40 percent of that at 260 px.
    // Halfway, at 130 px, this gives 760 * (1 - 0.6 * 0.5) = 532. One pixel further than 260 the
    // gust does nothing.
    for (const Case& c :
         std::vector<Case>{{0.0f, 760.0f}, {130.0f, 532.0f}, {260.0f, 304.0f}, {261.0f, 0.0f}}) {
        ActorYard yard(false, false);
        CatProjectile* cat = throw_cat(yard, "wind", {600, 300}, {0, 0});
        // Without layer and mask the cat cannot touch the block, which in the first case lies
        // right on top of it; the measured speed is the gust's alone.
        cat->set_collision_layer(0);
        cat->set_collision_mask(0);
        WoodenBlock* block =
            yard.add(ActorTemplates::block({600.0f, 300.0f + c.distance}, {10, 10}, "stone"));
        yard.frames(1);
        ASSERT_TRUE(cat->activate_ability());
        EXPECT_NEAR(block->linear_velocity().length(), c.speed, 0.5f) << c.distance;
        if (c.speed > 0.0f) {
            // Forward (straight right for a still cat) and upward.
            const Vec2 g = Vec2{1.0f, -0.65f}.normalized();
            EXPECT_NEAR(block->linear_velocity().normalized().dot(g), 1.0f, 1e-4f);
        }
    }
}

TEST(CatAbility, HomingNeedsADogAndTurnsToTheNextWhenItsTargetFalls) {
    ActorYard yard(false, false);
    CatProjectile* lonely = throw_cat(yard, "homing", {0, 0}, {500, 0});
    // There is no dog in the yard yet, so a homing cat in free flight still has nothing to
    // activate for.
    EXPECT_FALSE(lonely->can_activate_ability());
    lonely->queue_free();
    yard.frames(1);

    // The first dog is about 671 px from the start and the second about 806 px, so the first one
    // is the nearer target.
    DogTarget* near_dog = yard.add(ActorTemplates::dog(nullptr, {600, -300}));
    DogTarget* far_dog = yard.add(ActorTemplates::dog(nullptr, {700, 400}));
    CatProjectile* cat = throw_cat(yard, "homing", {0, 0}, {500, 0});
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    EXPECT_EQ(cat->ability()->homing_target(), near_dog);
    yard.frames(1);
    // It turns by at most 0.1 rad per step, keeping its speed.
    const Vec2 v = cat->linear_velocity();
    EXPECT_NEAR(v.length(), 500.0f, 0.5f);
    // The near dog lies at about -0.46 rad, more than one step can turn, so the first step ends at
    // the limit of -0.1 rad.
    EXPECT_NEAR(std::atan2(v.y, v.x), -0.1f, 0.01f);
    near_dog->destroy();
    yard.frames(3);
    EXPECT_EQ(cat->ability()->homing_target(), far_dog);
    // The far dog lies below the cat, so turning to it must raise the y velocity from about -50.
    EXPECT_GT(cat->linear_velocity().y, v.y);
}

TEST(CatAbility, FrostReachesItsRadiusButNoShelter) {
    ActorYard yard(false, false);
    // The distances bracket the radius: this dog is 250 px from the cat and must freeze, the next
    // is 252 px away and must not.
    DogTarget* reached = yard.add(ActorTemplates::dog(nullptr, {850, 300}));
    DogTarget* beyond = yard.add(ActorTemplates::dog(nullptr, {600, 300 - 252}));
    DogHouse* house = yard.add(ActorTemplates::house({600, 500}, "wood", "classic"));
    // Only 200 px from the cat, well within reach, so it is the shelter alone that keeps the frost
    // off.
    DogTarget* sheltered = yard.add(ActorTemplates::dog(nullptr, {600, 500}));
    sheltered->enter_shelter(house);
    CatProjectile* cat = throw_cat(yard, "frost", {600, 300}, {0, 0});
    cat->set_collision_layer(0);
    cat->set_collision_mask(0);
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    EXPECT_NEAR(reached->frost_time_left(), 2.4, 1e-9);
    EXPECT_TRUE(reached->is_frozen());
    EXPECT_EQ(beyond->frost_time_left(), 0.0);
    EXPECT_EQ(sheltered->frost_time_left(), 0.0);
}

TEST(CatAbility, AGhostInsideABlockPassesUntilItIsClear) {
    ActorYard yard(false, false);
    // A long stone slab the ghost enters just before its 1.15 s run out.
    WoodenBlock* slab = yard.add(ActorTemplates::block({900, 300}, {400, 60}, "stone"));
    // A frozen slab stays where it is, so the edges at x = 700 and 1100 hold for the whole test.
    slab->set_frozen(true);
    CatProjectile* cat = throw_cat(yard, "ghost", {0, 300}, {600, 0});
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    EXPECT_TRUE(cat->has_collision_exception_with(slab));
    // At 600 px/s the cat is near x = 730 by now, past the slab's left edge at 700.
    yard.seconds(1.2);
    // The effect is over but the cat is still inside the slab: it stays passable.
    EXPECT_EQ(cat->ability()->time_left(), 0.0);
    EXPECT_TRUE(cat->ability()->overlaps(*slab));
    EXPECT_TRUE(cat->has_collision_exception_with(slab));
    yard.seconds(1.0);
    // The slab ends at 1100; the added 23 px is the cat's radius, so the whole cat has left it.
    EXPECT_GT(cat->global_position().x, 1100.0f + 23.0f);
    EXPECT_FALSE(cat->has_collision_exception_with(slab));
    EXPECT_EQ(cat->ability()->ghost_block_count(), 0u);
    // Once released the block is solid again: a cat sent back stops at it.
    cat->set_linear_velocity({-600, 0});
    yard.seconds(1.0);
    // With nothing in the way, a second at 600 px/s would carry the cat far past the slab's right
    // edge, so staying beyond 1100 proves the contact.
    EXPECT_GT(cat->global_position().x, 1100.0f);
}

TEST(CatAbility, TheSplitCatsFlyApartAndNeverCollide) {
    ActorYard yard(false, false);
    CatProjectile* cat = throw_cat(yard, "splitter", {0, 300}, {800, 0});
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    yard.frames(1);
    std::vector<CatProjectile*> cats;
    for (platform::Node* n : yard.actors->children())
        if (auto* c = dynamic_cast<CatProjectile*>(n)) cats.push_back(c);
    ASSERT_EQ(cats.size(), 3u);
    for (CatProjectile* c : cats) {
        EXPECT_FLOAT_EQ(c->projectile_scale(), 0.72f);
        EXPECT_FALSE(c->can_activate_ability());
        EXPECT_NEAR(c->linear_velocity().length(), 800.0f, 1.0f);
        // The exceptions are checked from both sides of each pair, the thrown cat included.
        for (CatProjectile* other : cats)
            if (other != c) {
                EXPECT_TRUE(c->has_collision_exception_with(other));
            }
    }
    // The order of the children matters here: index 0 is the thrown cat, index 1 the one that
    // veers up and index 2 the one that veers down.
    EXPECT_NEAR(std::atan2(cats[1]->linear_velocity().y, cats[1]->linear_velocity().x), -0.34f, 1e-3f);
    EXPECT_NEAR(std::atan2(cats[2]->linear_velocity().y, cats[2]->linear_velocity().x), 0.34f, 1e-3f);
    // Pushed together, they pass through one another.
    cats[1]->set_linear_velocity({0, 300});
    // Both side cats lose their forward speed and move only vertically, towards each other. The
    // upper one must end below the middle cat's height and the lower one above it, which they can
    // do only by crossing.
    cats[2]->set_linear_velocity({0, -300});
    yard.seconds(1.0);
    EXPECT_GT(cats[1]->global_position().y, cats[0]->global_position().y + 100.0f);
    EXPECT_LT(cats[2]->global_position().y, cats[0]->global_position().y - 100.0f);
}

TEST(CatAbility, TheMagnetPullsBlocksUntilTheFirstContact) {
    ActorYard yard(false, false);
    CatProjectile* cat = throw_cat(yard, "magnet", {600, 300}, {0, 0});
    WoodenBlock* block = yard.add(ActorTemplates::block({800, 300}, {20, 20}, "wood"));
    // This block is 300 px from the cat, against 200 px for the other, and must feel no pull at
    // all.
    WoodenBlock* far_block = yard.add(ActorTemplates::block({600, 600}, {20, 20}, "wood"));
    yard.frames(1);
    ASSERT_TRUE(cat->activate_ability());
    yard.frames(10);
    EXPECT_LT(block->linear_velocity().x, -50.0f);
    EXPECT_EQ(far_block->linear_velocity(), Vec2(0, 0));
    yard.seconds(1.0);
    EXPECT_TRUE(cat->has_contacted());
    // The contact ends the effect at once: the remaining time drops to zero.
    EXPECT_EQ(cat->ability()->time_left(), 0.0);
}

}  // namespace
}  // namespace khv::game
