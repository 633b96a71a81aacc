/*
 * Checks how blocks, dog houses and hanging weights take hits, in a small simulated yard built
 * anew for each case. A typical test adds actors from the templates, connects counters to their
 * signals, steps the yard and then compares hits left, signal counts and object lifetimes. Damage
 * arrives by two roads: contacts the physics produces, and receive_hit called directly with a
 * strength. The destroyed signal and a weight's release trail the hit by a frame, so the order of
 * hitting, stepping and checking matters.
 */
#include "game/actors/destructible_body.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actor_yard.h"
#include "game/actors/breakable_rope.h"
#include "game/actors/dog_house.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/data/block_materials.h"
#include "game/data/dog_house_types.h"
#include "platform/core/object.h"

namespace khv::game {
namespace {

using platform::Vec2;
using testing::ActorYard;

// Pools the signals of the blocks passed to on(). The callbacks capture this, so a Watch must not
// be copied or moved once a block is connected to it.
struct Watch {
    std::vector<float> impacts;
    std::vector<std::string> material_hits;
    int destroyed = 0;
    void on(WoodenBlock* b) {
        b->impact_received.connect([this](float s) { impacts.push_back(s); });
        b->material_hit.connect([this](std::string m) { material_hits.push_back(m); });
        b->destroyed.connect([this]() { ++destroyed; });
    }
};

TEST(DestructibleBody, RestingBodiesTakeNoDamageDuringOrAfterTheSpawnGrace) {
    ActorYard yard;
    Watch watch;
    std::vector<WoodenBlock*> stack;
    for (int i = 0; i < 4; ++i) {
        // Centres at 603, 569, 535 and 501 put the lowest block on the ground at y 620 and the
        // others flush on top, with no gap to fall through.
        stack.push_back(
            yard.add(ActorTemplates::block({640, 620.0f - 17.0f - 34.0f * i}, {140, 34}, "glass")));
        watch.on(stack.back());
    }
    yard.seconds(3.0);
    EXPECT_TRUE(watch.impacts.empty());
    for (WoodenBlock* b : stack) EXPECT_EQ(b->hits_left(), 1);
}

TEST(DestructibleBody, ALandingCountsOnlyAfterTheSpawnGrace) {
    // A glass block dropped 122 px lands at about 490 px/s, twice glass's threshold.
    for (bool after_grace : {false, true}) {
        ActorYard yard;
        Watch watch;
        WoodenBlock* glass =
            yard.add(ActorTemplates::block({640, 620.0f - 17.0f - 122.5f}, {140, 34}, "glass"));
        watch.on(glass);
        // The pointer must not be used once the block is destroyed, but its id can still be looked
        // up.
        const platform::ObjectId id = glass->instance_id();
        // Freezing holds the block in the air while its grace runs out, so the same fall is then
        // judged. Left free, it lands after about 0.5 s (490 px/s at 980 px/s per second), still
        // inside the grace.
        if (after_grace) {
            glass->set_frozen(true);
            yard.seconds(1.0);
            glass->set_frozen(false);
        }
        yard.seconds(1.0);
        EXPECT_EQ(watch.destroyed, after_grace ? 1 : 0) << after_grace;
        EXPECT_EQ(platform::Object::from_id(id) == nullptr, after_grace);
    }
}

TEST(DestructibleBody, HitsAreJudgedByThresholdAndCountedInWholeThresholds) {
    struct Case {
        const char* material;
        float factor;  // strength in thresholds
        int hits_left;
        bool hit;
    };
    // The damage is strength over threshold, rounded down: metal at 2.5 loses 2 of its 3 hit
    // points and keeps 1. A strength exactly at the threshold counts.
    const std::vector<Case> cases = {
        {"wood", 1.0f, 0, true},  {"wood", 0.999f, 1, false}, {"metal", 2.5f, 1, true},
        {"metal", 1.0f, 2, true}, {"metal", 3.0f, 0, true},   {"stone", 0.5f, 2, false},
    };
    for (const Case& c : cases) {
        ActorYard yard;
        Watch watch;
        WoodenBlock* block = yard.add(ActorTemplates::block({640, 603}, {140, 34}, c.material));
        watch.on(block);
        // No frame has run yet, so this also relies on the spawn grace not holding back direct
        // calls to receive_hit.
        block->receive_hit(block->impact_threshold * c.factor);
        EXPECT_EQ(block->hits_left(), c.hits_left) << c.material << " x" << c.factor;
        EXPECT_EQ(watch.impacts.size(), c.hit ? 1u : 0u) << c.material << " x" << c.factor;
    }
}

TEST(DestructibleBody, ASecondHitWithinTheCooldownIsIgnored) {
    ActorYard yard;
    Watch watch;
    WoodenBlock* stone = yard.add(ActorTemplates::block({640, 603}, {140, 34}, "stone"));
    watch.on(stone);
    yard.frames(1);
    stone->receive_hit(500);
    EXPECT_EQ(stone->hits_left(), 1);
    yard.frames(12);  // 0.2 s
    stone->receive_hit(500);
    EXPECT_EQ(stone->hits_left(), 1);
    yard.frames(4);  // past 0.25 s
    // 16 frames make 0.267 s since the first hit. The ignored hit at 0.2 s must not restart the
    // cooldown, or this one would be dropped too.
    stone->receive_hit(500);
    EXPECT_EQ(stone->hits_left(), 0);
    // The first hit cracks with material_hit; the destroying hit only reports and then destroys.
    EXPECT_EQ(watch.material_hits, std::vector<std::string>{"stone"});
    EXPECT_EQ(watch.impacts.size(), 2u);
    EXPECT_EQ(watch.destroyed, 0);
    // The block counts as destroyed at once, while the signal comes with the next frame, so the
    // pointer can still be read here.
    EXPECT_TRUE(stone->is_destroyed());
    yard.frames(1);
    EXPECT_EQ(watch.destroyed, 1);
}

TEST(DestructibleBody, SlowContactsNeverCountWhateverTheirImpulse) {
    // A 12 kg weight settling onto a 0.8 kg glass block: a huge impulse per glass mass. From a hair above
    // the contact is slower than 35 px/s and never counts; from 20 px above it breaks the glass.
    for (float gap : {0.3f, 20.0f}) {
        ActorYard yard;
        Watch watch;
        WoodenBlock* glass = yard.add(ActorTemplates::block({640, 603}, {140, 34}, "glass"));
        watch.on(glass);
        // The glass has its top at 586 and the weight reaches 32 px below its centre, so gap is
        // the height of the fall. 0.3 px ends at about 24 px/s, 20 px at about 198 px/s.
        HangingWeight* weight = yard.add(ActorTemplates::weight({640, 586.0f - 32.0f - gap}));
        yard.seconds(1.0);
        weight->rope()->receive_hit(1000);
        yard.seconds(1.0);
        EXPECT_EQ(watch.destroyed, gap > 1.0f ? 1 : 0) << gap;
    }
}

TEST(DestructibleBody, AStrikeBreaksABlockFromItsThresholdOn) {
    for (float factor : {0.9f, 1.05f}) {
        ActorYard yard(false, false);
        Watch watch;
        WoodenBlock* wood = yard.add(ActorTemplates::block({400, 300}, {34, 140}, "wood"));
        watch.on(wood);
        auto* pusher = yard.add(ActorTemplates::block({200, 300}, {34, 140}, "metal"));
        yard.seconds(1.0);
        // With no gravity, the speed set here is the closing speed. Damping takes a little off on
        // the way, so the breaking case needs a margin above 1.
        pusher->set_linear_velocity({wood->impact_threshold * factor, 0});
        yard.seconds(1.0);
        EXPECT_EQ(watch.destroyed, factor > 1.0f ? 1 : 0) << factor;
        if (factor < 1.0f) {
            EXPECT_TRUE(watch.impacts.empty());
        }
    }
}

TEST(DogHouse, TakesItsShapeHitPointsAndMassFromTypeAndMaterial) {
    for (const auto& type : DogHouseTypes::DEFINITIONS()) {
        for (const auto& material : BlockMaterials::DEFINITIONS()) {
            ActorYard yard;
            DogHouse* house = yard.add(ActorTemplates::house({640, 400}, material.id, type.id));
            EXPECT_EQ(house->size, type.size);
            EXPECT_EQ(house->full_hit_points(), material.hit_points + type.extra_hit_points);
            EXPECT_EQ(house->hits_left(), house->full_hit_points());
            EXPECT_FLOAT_EQ(house->mass(), material.mass * type.mass_multiplier);
            EXPECT_FLOAT_EQ(house->impact_threshold, material.impact_threshold);
        }
    }
    ActorYard yard;
    DogHouse* odd = yard.add(ActorTemplates::house({640, 400}, "plastic", "castle"));
    EXPECT_EQ(odd->material_id, "wood");
    EXPECT_EQ(odd->house_type, "classic");
    // The classic record: 1 extra hit point and twice the mass; stone has 2 hit points.
    DogHouse* classic = yard.add(ActorTemplates::house({240, 400}, "stone", "classic"));
    EXPECT_EQ(classic->full_hit_points(), 3);
    EXPECT_FLOAT_EQ(classic->mass(), 2.0f * BlockMaterials::get_definition("stone").mass);
}

TEST(HangingWeight, ABodyCrossingTheRopeFastEnoughReleasesIt) {
    struct Case {
        float speed;
        bool released;
    };
    // The block's right edge starts 125 px from the rope at x 640, so even at 150 px/s it arrives
    // in about 0.83 s, within the 1.5 s. It passes at y 200, above the weight, and meets the rope
    // alone.
    for (const Case& c : std::vector<Case>{{200.0f, true}, {150.0f, false}}) {
        ActorYard yard(false, false);
        HangingWeight* weight = yard.add(ActorTemplates::weight({640, 300}));
        int released = 0;
        weight->released.connect([&]() { ++released; });
        WoodenBlock* block = yard.add(ActorTemplates::block({500, 200}, {30, 30}, "wood"));
        yard.seconds(1.0);
        block->set_linear_velocity({c.speed, 0});
        yard.seconds(1.5);
        EXPECT_EQ(released, c.released ? 1 : 0) << c.speed;
        EXPECT_EQ(weight->is_suspended(), !c.released) << c.speed;
        EXPECT_EQ(weight->is_frozen(), !c.released) << c.speed;
    }
}

TEST(HangingWeight, FallsWhenReleasedAndOnlyReportsHitsAfterwards) {
    ActorYard yard;
    HangingWeight* weight = yard.add(ActorTemplates::weight({640, 300}));
    std::vector<std::string> materials;
    weight->material_hit.connect([&](std::string m) { materials.push_back(m); });
    yard.seconds(1.0);
    weight->receive_hit(170);  // below the rope's threshold
    yard.frames(1);
    EXPECT_TRUE(weight->is_suspended());
    weight->receive_hit(600);  // a blast: passed to the rope
    EXPECT_TRUE(weight->rope()->is_broken());
    // The rope is broken at once, but the weight is let go a frame later.
    yard.frames(1);
    EXPECT_FALSE(weight->is_frozen());
    EXPECT_TRUE(materials.empty());
    yard.seconds(1.0);
    EXPECT_GT(weight->position().y, 500.0f);
    weight->receive_hit(2000);
    yard.frames(2);
    EXPECT_EQ(materials, std::vector<std::string>{"metal"});
    EXPECT_FALSE(weight->is_destroyed());
    EXPECT_NE(platform::Object::from_id(weight->instance_id()), nullptr);
}

}  // namespace
}  // namespace khv::game
