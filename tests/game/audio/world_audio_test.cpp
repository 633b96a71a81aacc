/*
 * Drives WorldAudio through a small tree of fake game nodes and checks which effects start, on
 * which player and how loudly. A test emits a signal on a fake node, WorldAudio picks a sound and
 * one of its MAX_VOICES players, and its effect_played signal appends the effect id to the shared
 * list that the tests compare. Time moves only through the fixture's frames() and seconds() calls,
 * so cooldowns and the binding of new nodes depend on where those calls stand between the signals.
 */
#include "game/audio/world_audio.h"

#include <gtest/gtest.h>

#include "audio_test_fixture.h"
#include "game/audio/game_sounds.h"

namespace khv::game::test {
namespace {

// A round with its actors and the world audio added after the round entered the tree.
class WorldAudioTest : public AudioFixture {
protected:
    // The base fixture goes first because the tree used below comes from it. WorldAudio is created
    // last, so it has to find nodes that are already in place, and one frame then passes before
    // any test emits a signal.
    void SetUp() override {
        AudioFixture::SetUp();
        round = tree.root()->create_child<platform::Node>("GameRound");
        // Blocks and weights sit one level deeper than the slingshot and the feedback node, so
        // binding has to reach past the direct children of the round.
        actors = round->create_child<platform::Node>("Actors");
        slingshot = round->create_child<FakeSlingshot>();
        feedback = round->create_child<FakeImpactFeedback>();
        for (const char* m : {"wood", "glass", "stone", "metal"})
            blocks.push_back(actors->create_child<FakeBlock>(m));
        weight = actors->create_child<FakeWeight>();
        audio = round->create_child<WorldAudio>();
        // Records ids in the order the effects start. An effect that is refused leaves no entry,
        // which is how the tests below notice a drop.
        audio->effect_played.connect([this](const std::string& id) { played.push_back(id); });
        frames(1);
    }
    // Returns the first block of that material, or null if there is none. The tests dereference
    // the result at once, so they may ask only for the four materials made in SetUp.
    FakeBlock* block(const std::string& material) {
        for (auto* b : blocks)
            if (b->material_id == material) return b;
        return nullptr;
    }
    // Counts the players that sound right now, unlike play_count(), which keeps the total of
    // effects started.
    int busy_players() const {
        int n = 0;
        for (int i = 0; i < WorldAudio::MAX_VOICES; ++i) n += audio->effect_player(i)->is_playing() ? 1 : 0;
        return n;
    }

    // These raw pointers only observe: the parent node owns its children, and remove_child() hands
    // that ownership to the caller.
    platform::Node* round = nullptr;
    platform::Node* actors = nullptr;
    FakeSlingshot* slingshot = nullptr;
    FakeImpactFeedback* feedback = nullptr;
    std::vector<FakeBlock*> blocks;
    FakeWeight* weight = nullptr;
    WorldAudio* audio = nullptr;
    std::vector<std::string> played;
};

TEST_F(WorldAudioTest, MakesSixNamedEffectPlayersOnTheEffectsBus) {
    for (int i = 0; i < WorldAudio::MAX_VOICES; ++i) {
        auto* player = audio->effect_player(i);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name(), "Effect" + std::to_string(i));
        EXPECT_EQ(player->parent(), audio);
        EXPECT_EQ(player->bus(), "SFX");
    }
}

TEST_F(WorldAudioTest, EachSignalPlaysItsSoundAtItsVolume) {
    // One signal with its expected outcome. The ids hold everything the signal starts, in order,
    // while the sound and volume describe only the last of them.
    struct Case {
        std::function<void()> fire;
        std::vector<std::string> ids;
        const char* sound;  // of the last effect started
        double volume_db;
    };
    // The emitted material decides the sound, not the block that emits it: a metal block reporting
    // "plastic" keeps the id "plastic" but plays the wood sound. A break is 5 dB louder than a
    // hit, -16 against -21. Impact volume rises with strength from -17 by 5 dB per unit: 0.5 gives
    // -17 + 2.5 = -14.5, and 3.0 is held at strength 1, giving -12.
    const Case cases[] = {
        {[&] { slingshot->tension_started.emit(); }, {"tension"}, "sfx_tension", -21},
        {[&] { slingshot->launched.emit(nullptr); }, {"release", "flight"}, "sfx_flight", -20},
        {[&] { block("glass")->material_hit.emit("glass"); }, {"glass"}, "sfx_glass", -21},
        {[&] { block("stone")->destroyed.emit(); }, {"stone"}, "sfx_stone", -16},
        {[&] { block("metal")->material_hit.emit("plastic"); }, {"plastic"}, "sfx_wood", -21},
        {[&] { weight->material_hit.emit("metal"); }, {"metal"}, "sfx_metal", -21},
        {[&] { weight->released.emit(); }, {"wood"}, "sfx_wood", -16},
        {[&] { feedback->impact_presented.emit({}, 0.0, "fur"); }, {"impact"}, "sfx_impact", -17},
        {[&] { feedback->impact_presented.emit({}, 0.5, "wood"); }, {"impact"}, "sfx_impact", -14.5},
        {[&] { feedback->impact_presented.emit({}, 3.0, "wood"); }, {"impact"}, "sfx_impact", -12},
    };
    for (const Case& c : cases) {
        // With all players silent the next effect starts on player 0. The lookup below relies on
        // this: two ids, as for a launch, put the last effect on player 1.
        for (int i = 0; i < WorldAudio::MAX_VOICES; ++i) audio->effect_player(i)->stop();
        seconds(0.5);  // every cooldown over
        played.clear();
        c.fire();
        EXPECT_EQ(played, c.ids);
        const auto* last = audio->effect_player(static_cast<int>(c.ids.size()) - 1);
        EXPECT_EQ(last->stream(), GameSounds::get(c.sound)) << c.ids.back();
        EXPECT_DOUBLE_EQ(last->volume_db(), c.volume_db) << c.ids.back();
    }
}

// Launching starts two effects, so tension, release and flight take three players and wood, glass
// and stone the other three. Metal is the seventh and finds none free.
TEST_F(WorldAudioTest, SevenEffectsAtOnceDropTheSeventhAndAStrongImpactTakesTheFirstPlayer) {
    slingshot->tension_started.emit();
    slingshot->launched.emit(nullptr);
    for (const char* m : {"wood", "glass", "stone", "metal"}) block(m)->material_hit.emit(m);
    EXPECT_EQ(played, (std::vector<std::string>{"tension", "release", "flight", "wood", "glass", "stone"}));
    EXPECT_EQ(audio->play_count(), 6);
    // The dropped effect still spent its cooldown.
    EXPECT_GT(audio->cooldown_left("metal"), 0.0);

    // An impact at strength 1.0 does not need a free player. It replaces the tension sound on
    // player 0 and leaves the release on player 1 alone, so six players stay busy while the total
    // of started effects goes from 6 to 7.
    feedback->impact_presented.emit({}, 1.0, "wood");
    EXPECT_EQ(played.back(), "impact");
    EXPECT_EQ(audio->effect_player(0)->stream(), GameSounds::get("sfx_impact"));
    EXPECT_EQ(audio->effect_player(1)->stream(), GameSounds::get("sfx_release"));
    EXPECT_EQ(busy_players(), 6);
    EXPECT_EQ(audio->play_count(), 7);
}

// Wood is hit at 0, 0.05 and 0.08 s. The expected order wood, glass, wood shows that the hit at
// 0.05 s was refused, since it would otherwise stand before the glass, and that glass does not
// wait for wood.
TEST_F(WorldAudioTest, CooldownsArePerMaterialAndPerEffect) {
    block("wood")->material_hit.emit("wood");
    seconds(0.05);
    block("wood")->material_hit.emit("wood");
    block("glass")->material_hit.emit("glass");
    // A break shares the hit's cooldown.
    block("wood")->destroyed.emit();
    seconds(0.03);
    block("wood")->material_hit.emit("wood");
    EXPECT_EQ(played, (std::vector<std::string>{"wood", "glass", "wood"}));

    // Only the list is cleared here; cooldowns run on. Tension and impact have not sounded yet in
    // this test, so their first signals meet no cooldown.
    played.clear();
    slingshot->tension_started.emit();
    seconds(0.17);
    slingshot->tension_started.emit();
    seconds(0.01);
    slingshot->tension_started.emit();
    // Impacts come 0.05 s apart. Two of the three sound: the second is too early, and the third,
    // 0.1 s after the first, is accepted again.
    feedback->impact_presented.emit({}, 0.2, "wood");
    seconds(0.05);
    feedback->impact_presented.emit({}, 0.2, "wood");
    seconds(0.05);
    feedback->impact_presented.emit({}, 0.2, "wood");
    EXPECT_EQ(played, (std::vector<std::string>{"tension", "tension", "impact", "impact"}));
}

// A victory refused because of muting or pausing must not count as played, or the fanfare would be
// lost for the rest of the round.
TEST_F(WorldAudioTest, TheVictoryPlaysOnceAndSilencesLaterImpacts) {
    mute_sfx(true);
    audio->play_victory();
    EXPECT_FALSE(audio->victory_played());
    mute_sfx(false);
    tree.set_paused(true);
    audio->play_victory();
    EXPECT_FALSE(audio->victory_played());
    tree.set_paused(false);

    audio->play_victory();
    audio->play_victory();
    EXPECT_EQ(played, (std::vector<std::string>{"victory"}));
    EXPECT_TRUE(audio->victory_played());
    // The wait shows that the refusal is no cooldown: the victory still does not repeat after two
    // seconds. A full-strength impact stays silent too, although it could take over a busy player,
    // while ordinary material hits go on sounding.
    seconds(2.0);
    audio->play_victory();
    feedback->impact_presented.emit({}, 1.0, "wood");
    block("wood")->material_hit.emit("wood");
    EXPECT_EQ(played, (std::vector<std::string>{"victory", "wood"}));
}

TEST_F(WorldAudioTest, NothingPlaysMutedPausedOrWithoutTheEffectsBus) {
    // A condition that should silence everything, with the step that sets it and the step that
    // undoes it. Without the undoing, the first condition would still hold in the next case and
    // hide its result.
    struct Case {
        const char* what;
        std::function<void()> before, after;
    };
    auto& server = platform::AudioServer::get();
    const Case cases[] = {
        {"muted", [] { mute_sfx(true); }, [] { mute_sfx(false); }},
        {"paused", [&] { tree.set_paused(true); }, [&] { tree.set_paused(false); }},
        {"no SFX bus", [&] { server.remove_bus("SFX"); }, [&] { server.reset_buses(); }},
    };
    for (const Case& c : cases) {
        c.before();
        slingshot->launched.emit(nullptr);
        block("glass")->material_hit.emit("glass");
        feedback->impact_presented.emit({}, 1.0, "glass");
        c.after();
        // The list is not cleared between cases, so a single stray effect also fails the cases
        // after it.
        EXPECT_TRUE(played.empty()) << c.what;
        EXPECT_EQ(busy_players(), 0) << c.what;
    }
}

TEST_F(WorldAudioTest, BindsNodesAddedLaterAtTheEndOfTheirFrameAndOnlyInsideTheRound) {
    auto* late = actors->create_child<FakeBlock>("stone");
    EXPECT_FALSE(audio->is_bound(late));
    // This block hangs under a sibling of the round, so it is in the tree but outside the part
    // that WorldAudio serves.
    auto* elsewhere = tree.root()->create_child<platform::Node>("Menu")->create_child<FakeBlock>("glass");
    frames(1);
    EXPECT_TRUE(audio->is_bound(late));
    EXPECT_FALSE(audio->is_bound(elsewhere));
    EXPECT_TRUE(audio->is_bound(block("wood")));
    EXPECT_TRUE(audio->is_bound(slingshot));

    late->material_hit.emit("stone");
    elsewhere->material_hit.emit("glass");
    EXPECT_EQ(played, (std::vector<std::string>{"stone"}));

    // A node freed in the frame it was added is never bound; an ordinary node is not a kind we bind.
    auto* doomed = actors->create_child<FakeBlock>("metal");
    // The node is gone after the next frame, so the pointer must not be used again below.
    doomed->queue_free();
    auto* plain = actors->create_child<platform::Node>("Decoration");
    frames(1);
    EXPECT_FALSE(audio->is_bound(plain));

    // Bound once: a block that moves within the round still plays one sound per hit.
    auto moved = actors->remove_child(late);
    // Removing and adding again moves the same object, so the raw pointer stays valid and the
    // block enters the tree a second time, which must not connect its signals twice.
    round->add_child(std::move(moved));
    frames(1);
    // Lets the cooldown of the earlier stone hit run out; otherwise the hit below could be
    // refused.
    seconds(0.2);
    played.clear();
    late->material_hit.emit("stone");
    EXPECT_EQ(played, (std::vector<std::string>{"stone"}));
}

TEST_F(WorldAudioTest, StopsWatchingOnceItLeavesTheTree) {
    // Holding the returned owner keeps WorldAudio alive outside the tree, so that it can still be
    // asked about the new block.
    auto kept = round->remove_child(audio);
    auto* late = actors->create_child<FakeBlock>("glass");
    frames(1);
    EXPECT_FALSE(audio->is_bound(late));
}

}  // namespace
}  // namespace khv::game::test
