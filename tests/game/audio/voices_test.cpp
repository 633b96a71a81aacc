/*
 * Checks when cat and dog voices start, stop or refuse a sound, by emitting the fake actors'
 * signals and reading the voices' play state. A voice takes its sound from the actor it is created
 * under, so the actor comes first. Cat voices answer for themselves, while dog voices in one tree
 * share a limit of two at a time and a quiet time for idle barks. Signals act at once; frames are
 * run just to let time pass.
 */
#include <gtest/gtest.h>

#include "audio_test_fixture.h"
#include "game/audio/cat_voice.h"
#include "game/audio/dog_voice.h"
#include "game/audio/game_sounds.h"

namespace khv::game::test {
namespace {

using CatVoiceTest = AudioFixture;
using DogVoiceTest = AudioFixture;

TEST_F(CatVoiceTest, EachKindMeowsWithItsSoundAndPitch) {
    struct Case {
        const char* kind;
        const char* sound;
        double pitch;
    };
    // Several kinds share one recording and differ by pitch: splitter, wind and frost all use
    // meow_zigzag, at 1.12, 1.06 and 0.92. A kind not in lower case or an empty one ends up with
    // the classic meow.
    const Case cases[] = {
        {"classic", "meow_classic", 1.0},  {"bomb", "meow_bomb", 1.0},       {"zigzag", "meow_zigzag", 1.0},
        {"splitter", "meow_zigzag", 1.12}, {"heavy", "meow_bomb", 0.82},     {"wind", "meow_zigzag", 1.06},
        {"magnet", "meow_bomb", 0.95},     {"frost", "meow_zigzag", 0.92},   {"ghost", "meow_classic", 0.86},
        {"homing", "meow_classic", 1.08},  {"Classic", "meow_classic", 1.0}, {"", "meow_classic", 1.0},
    };
    for (const Case& c : cases) {
        auto* cat = tree.root()->create_child<FakeCat>(c.kind);
        auto* voice = cat->create_child<CatVoice>();
        // Without this check the next comparison would also pass if both streams were null.
        ASSERT_NE(GameSounds::get(c.sound), nullptr) << c.sound;
        EXPECT_EQ(voice->stream(), GameSounds::get(c.sound)) << c.kind;
        EXPECT_DOUBLE_EQ(voice->pitch_scale(), c.pitch) << c.kind;
        EXPECT_EQ(voice->bus(), "SFX");
        EXPECT_DOUBLE_EQ(voice->volume_db(), -12.0);
        // No frame runs in this loop, so the earlier cats are still meowing: unlike dogs, cats
        // have no limit of two voices.
        cat->meow_requested.emit();
        EXPECT_TRUE(voice->is_playing()) << c.kind;
        EXPECT_EQ(voice->play_count(), 1);
    }
}

TEST_F(CatVoiceTest, AMeowRestartsAndIsRefusedMutedPausedOrAwayFromACat) {
    auto* cat = tree.root()->create_child<FakeCat>("bomb");
    auto* voice = cat->create_child<CatVoice>();
    cat->meow_requested.emit();
    frames(12);
    EXPECT_GT(voice->get_playback_position(), 0.15);
    cat->meow_requested.emit();
    EXPECT_EQ(voice->get_playback_position(), 0.0);
    EXPECT_EQ(voice->play_count(), 2);

    // Stopped first, so that is_playing() staying false below shows a refused meow. Refused meows
    // do not count as plays either, which is why the count is still 2 at the end.
    voice->stop();
    mute_sfx(true);
    cat->meow_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    mute_sfx(false);
    tree.set_paused(true);
    cat->meow_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    tree.set_paused(false);
    EXPECT_EQ(voice->play_count(), 2);

    // Under a node that is no cat the voice stays unconfigured and nothing connects.
    auto* stray = tree.root()->create_child<platform::Node>("NotACat")->create_child<CatVoice>();
    EXPECT_EQ(stray->kind(), "");
    EXPECT_EQ(stray->stream(), nullptr);
}

// Three dogs in a yard, each with its voice.
struct Pack {
    // Kinds repeat after four dogs, and voices[i] belongs to dogs[i]. The tree owns the nodes and
    // the pack just points at them, so it must not be used after its tree is gone.
    explicit Pack(platform::Node* actors, int n = 3) {
        const char* kinds[] = {"scout", "armored", "jumper", "scout"};
        for (int i = 0; i < n; ++i) {
            dogs.push_back(actors->create_child<FakeDog>(kinds[i % 4]));
            voices.push_back(dogs.back()->create_child<DogVoice>());
        }
    }
    int playing() const {
        int n = 0;
        for (auto* v : voices) n += v->is_playing() ? 1 : 0;
        return n;
    }
    std::vector<FakeDog*> dogs;
    std::vector<DogVoice*> voices;
};

TEST_F(DogVoiceTest, KindsPickTheirBarksAndTheVoiceJoinsThePack) {
    Pack pack(tree.root(), 3);
    const char* sounds[] = {"bark_scout", "bark_armored", "bark_jumper"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pack.voices[i]->stream(), GameSounds::get(sounds[i]));
        EXPECT_TRUE(pack.voices[i]->is_in_group("dog_voices"));
        EXPECT_DOUBLE_EQ(pack.voices[i]->volume_db(), -6.0);
    }
    // An unknown kind falls back to the scout's bark.
    EXPECT_STREQ(DogVoice::bark_for("poodle"), "bark_scout");
}

TEST_F(DogVoiceTest, ThreeBarksAtOnceStartTwoAndOnlyThoseReachTheirDogs) {
    Pack pack(tree.root(), 3);
    // The requests come in order with no frame between them, so the first two dogs take both
    // places. The third request is dropped, not queued: its play count is still 0 after the others
    // end.
    for (auto* dog : pack.dogs) dog->bark_requested.emit();
    EXPECT_EQ(pack.playing(), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(pack.dogs[i]->shown.size(), 1u);
        EXPECT_DOUBLE_EQ(pack.dogs[i]->shown[0], pack.voices[i]->stream_length());
        EXPECT_EQ(pack.voices[i]->play_count(), 1);
    }
    EXPECT_TRUE(pack.dogs[2]->shown.empty());
    EXPECT_EQ(pack.voices[2]->play_count(), 0);

    // Once a bark ends a third voice may start, even with the idle cooldown running.
    seconds(0.5);
    EXPECT_EQ(pack.playing(), 0);
    pack.dogs[2]->bark_requested.emit();
    EXPECT_EQ(pack.dogs[2]->shown.size(), 1u);
}

TEST_F(DogVoiceTest, IdleBarksOfThePackWaitFourSecondsAfterAnyBark) {
    struct Case {
        double after;
        bool plays;
    };
    for (const Case& c : {Case{3.0, false}, Case{4.0, true}}) {
        // Each case gets its own tree and loop, so the barks of one case cannot hold back the dogs
        // of the next. The loop must be stepped here because frames() drives just the fixture's
        // tree.
        platform::SceneTree fresh;
        platform::MainLoop fresh_loop(fresh);
        fresh_loop.set_fixed_step(true);
        Pack pack(fresh.root(), 2);
        pack.dogs[0]->bark_requested.emit();
        ASSERT_EQ(pack.voices[0]->play_count(), 1);
        for (int i = 0; i < static_cast<int>(c.after * 60 + 0.5); ++i) fresh_loop.iterate(0.0);
        // The first bark is over by now, so a refusal comes from the waiting time and not from a
        // voice still playing. At 180 frames the idle bark is refused, at 240 it plays.
        EXPECT_EQ(pack.playing(), 0);
        pack.dogs[1]->idle_bark_requested.emit();
        EXPECT_EQ(pack.voices[1]->play_count(), c.plays ? 1 : 0) << c.after;
        EXPECT_EQ(pack.dogs[1]->shown.size(), c.plays ? 1u : 0u) << c.after;
    }
}

TEST_F(DogVoiceTest, AnIdleBarkWaitsWhileAnyVoicePlays) {
    Pack pack(tree.root(), 2);
    seconds(4.1);
    pack.dogs[0]->idle_bark_requested.emit();
    EXPECT_EQ(pack.voices[0]->play_count(), 1);
    // No frame has run since the first dog's idle bark, so that voice is still playing when this
    // request arrives.
    pack.dogs[1]->idle_bark_requested.emit();
    EXPECT_EQ(pack.voices[1]->play_count(), 0);
    // An alert bark is held back only by the two-voice limit.
    pack.dogs[1]->bark_requested.emit();
    EXPECT_EQ(pack.voices[1]->play_count(), 1);
}

TEST_F(DogVoiceTest, FrostKnockoutMuteAndPauseKeepADogQuietAndFrostStopsABark) {
    Pack pack(tree.root(), 1);
    FakeDog* dog = pack.dogs[0];
    DogVoice* voice = pack.voices[0];

    // Each state is put back before the next is tried, so every refusal has one cause.
    dog->frost_time_left = 0.5;
    dog->bark_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    dog->frost_time_left = 0.0;

    dog->knocked_out = true;
    dog->bark_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    dog->knocked_out = false;

    mute_sfx(true);
    dog->bark_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    mute_sfx(false);

    tree.set_paused(true);
    dog->bark_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    tree.set_paused(false);

    // The dog is only marked for removal here. No frame runs before the checks below, so dog and
    // voice can still be read, but not after frames(3) further down.
    dog->queue_free();
    dog->bark_requested.emit();
    EXPECT_FALSE(voice->is_playing());
    EXPECT_TRUE(dog->shown.empty());
    EXPECT_EQ(voice->play_count(), 0);

    Pack second(tree.root(), 1);
    second.dogs[0]->bark_requested.emit();
    ASSERT_TRUE(second.voices[0]->is_playing());
    frames(3);
    // The frost time is set before the signal, so the dog is already frozen when the voice hears
    // of the interruption.
    second.dogs[0]->frost_time_left = 2.0;
    second.dogs[0]->bark_interrupted.emit();
    EXPECT_FALSE(second.voices[0]->is_playing());
}

}  // namespace
}  // namespace khv::game::test
