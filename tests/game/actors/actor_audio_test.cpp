/*
 * Checks that game actors make their sounds when their signals fire. Blocks and weights are heard
 * through a WorldAudio node that binds to them, while cats and dogs carry a voice node among their
 * own children. The test builds a small round, lets one frame pass, then emits the actors' signals
 * by hand and looks at what was played.
 */
#include <gtest/gtest.h>

#include "game/actors/actor_templates.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/audio_test_fixture.h"
#include "game/audio/game_sounds.h"
#include "platform/physics/physics_world.h"
#include "platform/render/node_2d.h"

namespace khv::game::test {
namespace {

using ActorAudioTest = AudioFixture;

CharacterDefinition hero(const std::string& id, const std::string& species) {
    CharacterDefinition d;
    d.id = id;
    d.species = species;
    return d;
}

// Looks at direct children only and keeps their order; an actor without such a voice gives an
// empty list.
template <class Voice>
std::vector<Voice*> voices_of(platform::Node* actor) {
    std::vector<Voice*> found;
    for (platform::Node* child : actor->children())
        if (auto* voice = dynamic_cast<Voice*>(child)) found.push_back(voice);
    return found;
}

TEST_F(ActorAudioTest, TheGamesActorsAreHeard) {
    platform::PhysicsWorld::of(&tree);
    auto* round = tree.root()->create_child<platform::Node2D>("GameRound");
    auto* actors = round->create_child<platform::Node2D>("Actors");
    auto* block = actors->add_child(ActorTemplates::block({400, 500}, {34, 140}, "glass"));
    auto* weight = actors->add_child(ActorTemplates::weight({700, 300}));
    const auto frost = hero("frost", "cat");
    auto* cat = actors->add_child(ActorTemplates::cat(&frost, {200, 500}));
    const auto armored = hero("armored", "dog");
    auto* dog = actors->add_child(ActorTemplates::dog(&armored, {900, 500}));
    // The templates give every cat and dog its voice, exactly one.
    ASSERT_EQ(voices_of<CatVoice>(cat).size(), 1u);
    ASSERT_EQ(voices_of<DogVoice>(dog).size(), 1u);
    CatVoice* meow = voices_of<CatVoice>(cat)[0];
    DogVoice* bark = voices_of<DogVoice>(dog)[0];
    // Created after the actors, so it has to find nodes that are already in the round.
    auto* audio = round->create_child<WorldAudio>();
    std::vector<std::string> played;
    audio->effect_played.connect([&](const std::string& id) { played.push_back(id); });
    frames(1);

    EXPECT_TRUE(audio->is_bound(block));
    EXPECT_TRUE(audio->is_bound(weight));
    block->material_hit.emit("glass");
    weight->released.emit();
    // No frame runs between the signals and this check, so each sound must be reported while its
    // signal is emitted. The weight's release is heard as "wood".
    EXPECT_EQ(played, (std::vector<std::string>{"glass", "wood"}));

    EXPECT_EQ(meow->kind(), "frost");
    EXPECT_EQ(meow->stream(), GameSounds::get("meow_zigzag"));
    cat->meow_requested.emit();
    EXPECT_EQ(meow->play_count(), 1);

    EXPECT_EQ(bark->kind(), "armored");
    EXPECT_EQ(bark->stream(), GameSounds::get("bark_armored"));
    dog->idle_bark_requested.emit();
    EXPECT_EQ(bark->play_count(), 1);
    // Interrupting stops the bark that the idle request has just started, without waiting for a
    // frame.
    dog->bark_interrupted.emit();
    EXPECT_FALSE(bark->is_playing());
}

}  // namespace
}  // namespace khv::game::test
