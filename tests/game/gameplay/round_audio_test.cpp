/*
 * Checks that sounds reach the world audio whichever comes first. One test adds a WorldAudio to a
 * round that has already run a frame, the other adds a slingshot after the audio. Both run one
 * more frame before asking what is bound, then collect the effect_played ids and compare the whole
 * list, so a missing, extra or reordered effect fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/audio/audio_test_fixture.h"
#include "game/audio/cat_voice.h"
#include "game/audio/dog_voice.h"
#include "game/audio/world_audio.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/slingshot.h"

namespace khv::game::test {
namespace {

using RoundAudioTest = AudioFixture;

// The block lists are parallel: their single entries together describe one glass block, 34 by 140
// at (900, 550), which the test later finds by its material.
LevelDefinition small_yard() {
    LevelDefinition l;
    l.shots = 2;
    l.dog_positions = {{1150, 595}, {1050, 595}};
    l.block_positions = {{900, 550}};
    l.block_sizes = {{34, 140}};
    l.block_materials = {"glass"};
    return l;
}

// Looks at direct children only, in child order; the pointers stay owned by the tree.
template <class T>
std::vector<T*> children_of(platform::Node* node) {
    std::vector<T*> found;
    for (platform::Node* child : node->children())
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

TEST_F(RoundAudioTest, AWorldAudioAddedToARunningRoundHearsItsActorsAndTheActorsHaveVoices) {
    auto* round = tree.root()->add_child(std::make_unique<GameRound>());
    round->level = small_yard();
    ASSERT_TRUE(round->level.is_valid()) << round->level.validity_problem();
    frames(1);
    // A round on its own makes no world audio.
    EXPECT_TRUE(children_of<WorldAudio>(round).empty());

    auto* audio = round->add_child(std::make_unique<WorldAudio>());
    std::vector<std::string> played;
    audio->effect_played.connect([&](const std::string& id) { played.push_back(id); });
    frames(1);

    const auto dogs = children_of<DogTarget>(round->actors());
    const auto blocks = children_of<WoodenBlock>(round->actors());
    ASSERT_EQ(dogs.size(), 2u);
    ASSERT_FALSE(blocks.empty());
    WoodenBlock* glass = nullptr;
    for (WoodenBlock* block : blocks) {
        EXPECT_TRUE(audio->is_bound(block));
        if (block->material_id == "glass") glass = block;
    }
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(audio->is_bound(round->slingshot()));
    for (DogTarget* dog : dogs) {
        const auto voices = children_of<DogVoice>(dog);
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_TRUE(voices[0]->is_in_group(DogVoice::VOICE_GROUP));
    }

    // Emitting the hit by hand needs no collision, and it puts "glass" ahead of the two effects of
    // the launch.
    glass->material_hit.emit("glass");
    auto* cat = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
    ASSERT_NE(cat, nullptr);
    const auto meows = children_of<CatVoice>(cat);
    ASSERT_EQ(meows.size(), 1u);
    // The count before the launch is the baseline, so earlier meows don't matter.
    const int meowed = meows[0]->play_count();
    ASSERT_TRUE(round->slingshot()->launch_from_pull({-80, 20}));
    EXPECT_EQ(played, (std::vector<std::string>{"glass", "release", "flight"}));
    EXPECT_EQ(meows[0]->play_count(), meowed + 1) << "the launched cat meows";
}

// A plain node holds the audio and the slingshot, so no level or actors are needed.
TEST_F(RoundAudioTest, TheGamesSlingshotIsHeard) {
    auto* round = tree.root()->create_child<platform::Node>("GameRound");
    auto* audio = round->create_child<WorldAudio>();
    std::vector<std::string> played;
    audio->effect_played.connect([&](const std::string& id) { played.push_back(id); });
    auto* real = round->create_child<Slingshot>();
    frames(1);
    ASSERT_TRUE(audio->is_bound(real));
    real->tension_started.emit();
    // The launch carries no projectile, yet both its effects are expected.
    real->launched.emit(nullptr);
    EXPECT_EQ(played, (std::vector<std::string>{"tension", "release", "flight"}));
}

}  // namespace
}  // namespace khv::game::test
