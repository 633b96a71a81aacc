/*
 * Checks how a dog reacts to hits, frost, approaching cats and the loss of its house, by stepping
 * a simulated yard and reading the dog's state and signals. The dog's definition selects its
 * ability: "armored" gives a shield and "jumper" gives hops, while a null definition serves the
 * tests that need neither. Cats that should only be noticed have their collision layer and mask
 * cleared, so a reaction cannot come from contact. Effects such as bursts and echoes are counted
 * in the yard a frame after their cause.
 */
#include "game/actors/dog_target.h"

#include <vector>

#include <gtest/gtest.h>

#include "actor_yard.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/dog_voice.h"
#include "game/effects/ability_burst.h"
#include "game/visuals/hero_hit_echo.h"

namespace khv::game {
namespace {

using platform::Vec2;
using testing::ActorYard;

// The id carries the kind, which is what turns an ability on; the remaining fields keep their
// defaults.
CharacterDefinition dog_of(const std::string& kind) {
    CharacterDefinition d;
    d.id = kind;
    d.species = "dog";
    return d;
}

TEST(DogTarget, DogsAndCatsAreToldApartFromEveryOtherActorLikeACastWould) {
    ActorYard yard;
    std::vector<platform::Node*> actors = {
        yard.add(ActorTemplates::block({100, 500}, {40, 20}, "wood")),
        yard.add(ActorTemplates::house({200, 500}, "wood", "classic")),
        yard.add(ActorTemplates::weight({300, 100})),
        yard.add(ActorTemplates::dog(nullptr, {400, 500})),
        yard.add(ActorTemplates::cat(nullptr, {500, 500})),
        yard.actors->create_child<platform::Node2D>(),
        yard.actors,
    };
    int dogs = 0, cats = 0;
    for (platform::Node* n : actors) {
        EXPECT_EQ(DogTarget::of(n), dynamic_cast<DogTarget*>(n)) << n->name();
        EXPECT_EQ(CatProjectile::of(n), dynamic_cast<CatProjectile*>(n)) << n->name();
        dogs += DogTarget::of(n) != nullptr;
        cats += CatProjectile::of(n) != nullptr;
    }
    // The comparisons above would also hold if the templates built no dog or cat, so the totals
    // prove that one of each was really among the actors.
    EXPECT_EQ(dogs, 1);
    EXPECT_EQ(cats, 1);
    EXPECT_EQ(DogTarget::of(nullptr), nullptr);
    EXPECT_EQ(CatProjectile::of(nullptr), nullptr);
}

TEST(DogTarget, ASheltereredDogIgnoresHitsAndFrostAndTumblesOutWithItsHouse) {
    ActorYard yard;
    DogHouse* house = yard.add(ActorTemplates::house({640, 620.0f - 62.0f}, "glass", "classic"));
    DogTarget* dog = yard.add(ActorTemplates::dog(nullptr, {640, 500}));
    dog->enter_shelter(house);
    int defeated = 0;
    dog->defeated.connect([&]() { ++defeated; });
    yard.seconds(1.0);
    EXPECT_TRUE(dog->is_sheltered());
    EXPECT_EQ(dog->global_position(), house->global_transform().xform(house->dog_offset()));
    dog->receive_hit(5000);
    dog->apply_frost(2.0);
    yard.frames(2);
    EXPECT_EQ(defeated, 0);
    EXPECT_EQ(dog->frost_time_left(), 0.0);
    // The house is knocked sideways and breaks: the dog comes out with its motion, surprised.
    house->set_linear_velocity({240, -100});
    house->receive_hit(1000);
    yard.frames(1);
    EXPECT_FALSE(dog->is_sheltered());
    EXPECT_FALSE(dog->is_frozen());
    EXPECT_NEAR(dog->linear_velocity().x, 240.0f, 25.0f);
    EXPECT_TRUE(dog->is_surprised());
    EXPECT_EQ(dog->collision_layer(), ActorTemplates::LAYER_DOGS);
    yard.frames(1);
    EXPECT_EQ(dog->expression(), "hit");
}

TEST(DogTarget, TheShieldAbsorbsTheFirstHitOnly) {
    ActorYard yard;
    const CharacterDefinition armored = dog_of("armored");
    DogTarget* dog = yard.add(ActorTemplates::dog(&armored, {640, 595}));
    int defeated = 0;
    std::vector<float> impacts;
    dog->defeated.connect([&]() { ++defeated; });
    dog->impact_received.connect([&](float s) { impacts.push_back(s); });
    yard.seconds(1.0);
    EXPECT_TRUE(dog->shield_active());
    dog->receive_hit(400);
    EXPECT_FALSE(dog->shield_active());
    yard.frames(1);
    EXPECT_EQ(yard.count<AbilityBurst>(), 1);
    // The absorbed hit starts the cooldown as well. Without that, this second hit would find no
    // shield and defeat the dog. It is also missing from the impacts: three hits, two reports.
    dog->receive_hit(400);  // within the cooldown
    yard.frames(1);
    EXPECT_EQ(defeated, 0);
    yard.seconds(0.3);
    dog->receive_hit(400);
    yard.frames(1);
    EXPECT_EQ(defeated, 1);
    EXPECT_EQ(impacts.size(), 2u);
    EXPECT_EQ(yard.count<HeroHitEcho>(), 1);
}

// One approach of a cat: distance in px between the centres, speeds in px/s, and whether the dog
// should hop. The cases place the distance limit between 250 and 270 and the speed limit between
// 140 and 200.
struct JumpCase {
    float distance;
    float closing_speed;
    float dog_fall_speed;
    bool jumps;
};

TEST(DogTarget, AJumperHopsOnlyForACloseFastCatWhileStanding) {
    const std::vector<JumpCase> cases = {
        {250.0f, 200.0f, 0.0f, true},
        {250.0f, 140.0f, 0.0f, false},
        {270.0f, 400.0f, 0.0f, false},
        {250.0f, 200.0f, 60.0f, false},
    };
    const CharacterDefinition jumper = dog_of("jumper");
    for (const JumpCase& c : cases) {
        // The falling case keeps the ground but switches gravity off, so the fall speed stays as
        // set instead of growing.
        ActorYard yard(true, c.dog_fall_speed == 0.0f);
        DogTarget* dog = yard.add(ActorTemplates::dog(&jumper, {640, 620.0f - 25.0f}));
        yard.seconds(1.0);
        if (c.dog_fall_speed > 0.0f) {
            // Slides down into the ground at a steady speed: it touches it but is falling.
            dog->set_linear_velocity({0, c.dog_fall_speed});
        }
        CharacterDefinition plain;
        plain.id = "classic";
        CatProjectile* cat = yard.add(ActorTemplates::cat(&plain, {640.0f - c.distance, 595.0f - 120.0f}));
        cat->set_collision_layer(0);
        cat->set_collision_mask(0);
        cat->set_gravity_scale(0.0f);
        // Only the direction is taken from the first placement. For a distance of 250 that spot is
        // really about 277 px away (250 across, 120 up), farther than the 270 px case that must
        // not trigger a hop, so the cat is moved along the line.
        const Vec2 toward = (dog->global_position() - cat->global_position()).normalized();
        // Placed at the distance along the line to the dog.
        cat->set_global_position(dog->global_position() - toward * c.distance);
        cat->launch(toward * c.closing_speed);
        // A single frame keeps the case at its stated distance: at 400 px/s the cat gains 6.7 px a
        // frame and would be within 250 px after three.
        yard.frames(1);
        EXPECT_EQ(dog->jumps_used(), c.jumps ? 1 : 0)
            << c.distance << " " << c.closing_speed << " " << c.dog_fall_speed;
        if (c.jumps) {
            // Up is negative y. One frame of gravity takes about 16 px/s off the hop, which the
            // tolerance has to cover.
            EXPECT_NEAR(dog->linear_velocity().y, -285.0f, 20.0f);
            yard.frames(1);
            EXPECT_EQ(yard.count<AbilityBurst>(), 1);
        }
    }
}

TEST(DogTarget, AJumperJumpsTwiceAtMostAndLandsUnhurt) {
    ActorYard yard;
    const CharacterDefinition jumper = dog_of("jumper");
    DogTarget* dog = yard.add(ActorTemplates::dog(&jumper, {640, 595}));
    dog->impact_threshold = 100.0f;  // a landing from a jump would count if it were judged
    int defeated = 0;
    dog->defeated.connect([&]() { ++defeated; });
    // A hop at 285 px/s comes down after about 0.58 s at much the same speed, well over the
    // threshold of 100, so the dog survives only because its ground grace of about 0.9 s is still
    // running.
    yard.seconds(1.0);
    CharacterDefinition plain;
    plain.id = "classic";
    int jumps_seen = 0;
    // A failed round may free the dog, so the raw pointer is used only after this reference has
    // been checked, and the jump count is copied out for the check after the loop.
    const platform::WeakRef<DogTarget> alive(dog);
    for (int round = 0; round < 3 && alive; ++round) {
        CatProjectile* cat = yard.add(ActorTemplates::cat(&plain, {440, 595}));
        cat->set_collision_layer(0);
        cat->set_collision_mask(0);
        cat->set_gravity_scale(0.0f);
        cat->launch({300, 0});
        yard.frames(1);
        ASSERT_TRUE(alive);
        jumps_seen = dog->jumps_used();
        EXPECT_LT(dog->ground_grace_left(), 0.91);
        yard.seconds(2.0);  // lands within its ground grace, and the cooldown passes
        cat->queue_free();
        yard.frames(1);
    }
    EXPECT_EQ(jumps_seen, DogTarget::MAX_JUMPS);
    EXPECT_EQ(defeated, 0);
}

TEST(DogTarget, FrostNeverShortensAndThawsToTheEarlierState) {
    ActorYard yard;
    DogTarget* dog = yard.add(ActorTemplates::dog(nullptr, {640, 595}));
    int interrupted = 0;
    dog->bark_interrupted.connect([&]() { ++interrupted; });
    yard.frames(1);
    dog->apply_frost(2.0);
    // The longer of the remaining and the new time wins; they are not added up. Here 2.0 stays,
    // and later 1.5 replaces the 1.0 that is left. A shorter frost still interrupts the bark, but
    // one of zero length does nothing.
    dog->apply_frost(1.0);
    EXPECT_DOUBLE_EQ(dog->frost_time_left(), 2.0);
    EXPECT_EQ(interrupted, 2);
    dog->apply_frost(0.0);
    EXPECT_EQ(interrupted, 2);
    yard.seconds(1.0);
    EXPECT_NEAR(dog->frost_time_left(), 1.0, 0.02);
    dog->apply_frost(1.5);
    EXPECT_DOUBLE_EQ(dog->frost_time_left(), 1.5);
    EXPECT_TRUE(dog->is_frozen());
    yard.seconds(1.6);
    EXPECT_EQ(dog->frost_time_left(), 0.0);
    EXPECT_FALSE(dog->is_frozen());
}

TEST(DogTarget, AFrozenDogIsHurtByWhatTouchesIt) {
    ActorYard yard;
    DogTarget* dog = yard.add(ActorTemplates::dog(nullptr, {640, 595}));
    int defeated = 0;
    dog->defeated.connect([&]() { ++defeated; });
    yard.seconds(1.0);
    // The frost must outlast the fall: the block drops about 555 px to the dog's top, which takes
    // about 1.06 s and ends near 1040 px/s.
    dog->apply_frost(2.4);
    // A block dropped on the frozen dog passes it the strength of its landing.
    yard.add(ActorTemplates::block({640, 0}, {60, 30}, "stone"));
    yard.seconds(1.5);
    EXPECT_EQ(defeated, 1);
}

TEST(DogTarget, BarksAtAnIncomingCatAndGivesUpWhenTheVoiceStaysSilent) {
    for (bool voice : {true, false}) {
        ActorYard yard(false, false);
        DogTarget* dog = yard.add(ActorTemplates::dog(nullptr, {640, 300}));
        // The dog's own voice answers with a bark that begins; without it no bark ever begins.
        auto* own_voice = dynamic_cast<DogVoice*>(dog->find_child("DogVoice"));
        ASSERT_NE(own_voice, nullptr);
        // remove_child hands over ownership, so reset() frees the voice at once.
        if (!voice) dog->remove_child(own_voice).reset();
        int requests = 0;
        dog->bark_requested.connect([&](platform::CollisionObject*) { ++requests; });
        CharacterDefinition plain;
        plain.id = "classic";
        CatProjectile* cat = yard.add(ActorTemplates::cat(&plain, {200, 300}));
        cat->set_collision_layer(0);
        cat->set_collision_mask(0);
        // In the 3.2 s that follow, the cat covers at most 384 of the 440 px, so it is still
        // approaching when the requests are counted.
        cat->launch({120, 0});
        yard.seconds(0.2);
        EXPECT_TRUE(dog->is_alert() || dog->is_barking());
        yard.seconds(3.0);
        EXPECT_EQ(requests, voice ? 2 : 1) << voice;
    }
}

TEST(DogTarget, ADogThatIsDestroyedLeavesItsEcho) {
    ActorYard yard;
    DogTarget* dog = yard.add(ActorTemplates::dog(nullptr, {640, 595}));
    int defeated = 0;
    dog->defeated.connect([&]() { ++defeated; });
    yard.frames(1);
    dog->destroy();
    // A second destroy() in the same frame must add neither another defeated signal nor another
    // echo.
    dog->destroy();
    yard.frames(1);
    EXPECT_EQ(defeated, 1);
    ASSERT_EQ(yard.count<HeroHitEcho>(), 1);
    yard.seconds(1.0);
    EXPECT_EQ(yard.count<HeroHitEcho>(), 1);
    yard.seconds(0.15);
    EXPECT_EQ(yard.count<HeroHitEcho>(), 0);
}

}  // namespace
}  // namespace khv::game
