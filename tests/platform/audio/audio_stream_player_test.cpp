/*
 * Checks that players keep their playback position by the scene tree's frames, with or without a
 * sound device, and that bus volumes, mutes and decibel conversions give the expected gains. The
 * fixture drives its own SceneTree at 60 frames a second while output is forced silent, so
 * positions can be worked out from frame counts. AudioServer is one object shared by the whole
 * process, so buses are reset before and after each fixture test. A test that changes another
 * server setting has to put it back itself.
 */
#include "platform/audio/audio_stream_player.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream_wav.h"
#include "platform/core/scene_tree.h"

namespace khv::platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Makes a mono stream of a constant sample value, because only its length matters here: 0.5 s at
// 22050 Hz is 11025 samples. Looping has to be set before the stream is moved into its shared
// const form.
std::shared_ptr<const AudioStreamWav> tone(double seconds, bool loops = false) {
    auto wav = AudioStreamWav::from_samples(std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 100),
                                            1, 22050);
    wav->set_loops(loops);
    return std::make_shared<const AudioStreamWav>(std::move(*wav));
}

class AudioStreamPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioServer::get().set_forced_silent(true);
        AudioServer::get().reset_buses();
    }
    void TearDown() override { AudioServer::get().reset_buses(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.process_frame(FRAME);
    }
    // Destroyed after TearDown, so the players still exist while the buses are being reset.
    SceneTree tree;
};

TEST_F(AudioStreamPlayerTest, PositionFollowsGameTimeAndPitchUntilTheEnd) {
    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    player->set_stream(tone(1.0));
    int finished = 0;
    player->finished.connect([&] { ++finished; });
    player->set_pitch_scale(2.0);
    player->play();
    frames(15);  // a quarter second at double speed
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->get_playback_position(), 0.5, 1e-9);
    // 29 frames at double speed make 0.967 s, just short of the end, and 31 make 1.033 s. Frame 30
    // would land on 1.0 s itself, where rounding decides, so nothing is checked there.
    frames(14);
    EXPECT_TRUE(player->is_playing());
    frames(2);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);
    // Reaching the end takes the position back to the start.
    EXPECT_EQ(player->get_playback_position(), 0.0);
}

TEST_F(AudioStreamPlayerTest, PlayingAgainRestartsAndALoopingStreamWraps) {
    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    player->set_stream(tone(1.0));
    player->play();
    frames(30);
    // Playing again without an argument restarts from 0, even in the middle of the sound. With an
    // argument it starts at that second.
    player->play();
    EXPECT_EQ(player->get_playback_position(), 0.0);
    player->play(0.75);
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 0.75);

    auto* music = tree.root()->create_child<AudioStreamPlayer>();
    int finished = 0;
    music->finished.connect([&] { ++finished; });
    music->set_stream(tone(0.5, true));
    music->play();
    frames(45);  // 0.75 s on a 0.5 s loop
    EXPECT_TRUE(music->is_playing());
    // 0.75 s less one full loop of 0.5 s leaves 0.25 s. Wrapping is not an end, so the finished
    // signal stays quiet.
    EXPECT_NEAR(music->get_playback_position(), 0.25, 1e-9);
    EXPECT_EQ(finished, 0);
}

// There are two ways to pause: the tree's pause, which a player in ALWAYS mode ignores, and the
// player's own stream pause, which needs no paused tree.
TEST_F(AudioStreamPlayerTest, HoldsItsPositionWhilePausedEitherWay) {
    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    auto* always = tree.root()->create_child<AudioStreamPlayer>();
    always->set_process_mode(ProcessMode::ALWAYS);
    for (auto* p : {player, always}) {
        p->set_stream(tone(2.0));
        p->play();
    }
    frames(30);
    tree.set_paused(true);
    frames(30);
    // A paused player still counts as playing; only its position stands still.
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->get_playback_position(), 0.5, 1e-9);
    EXPECT_NEAR(always->get_playback_position(), 1.0, 1e-9);
    tree.set_paused(false);
    frames(6);
    // Six frames add 0.1 s to the held 0.5 s. The 30 paused frames are not made up for.
    EXPECT_NEAR(player->get_playback_position(), 0.6, 1e-9);

    player->set_stream_paused(true);
    frames(30);
    EXPECT_NEAR(player->get_playback_position(), 0.6, 1e-9);
    player->set_stream_paused(false);
    frames(6);
    EXPECT_NEAR(player->get_playback_position(), 0.7, 1e-9);
}

TEST_F(AudioStreamPlayerTest, PlaysNothingWithoutAStreamOrOutsideTheTreeAndStopsOnLeaving) {
    auto* empty = tree.root()->create_child<AudioStreamPlayer>();
    empty->play();
    EXPECT_FALSE(empty->is_playing());

    AudioStreamPlayer loose;
    loose.set_stream(tone(1.0));
    loose.play();
    EXPECT_FALSE(loose.is_playing());

    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    player->set_stream(tone(1.0));
    player->play();
    // The returned owner keeps the node alive, so the player can still be asked about its state
    // after it has left the tree.
    auto detached = tree.root()->remove_child(player);
    EXPECT_FALSE(player->is_playing());
    EXPECT_FALSE(player->has_output_source());
}

TEST_F(AudioStreamPlayerTest, BusesHaveClampedVolumesMuteAndMayBeMissing) {
    AudioServer& server = AudioServer::get();
    const int sfx = server.get_bus_index("SFX");
    const int music = server.get_bus_index("Music");
    ASSERT_GE(sfx, 0);
    ASSERT_GE(music, 0);
    // Bus names are case-sensitive, and an unknown name gives -1.
    EXPECT_EQ(server.get_bus_index("sfx"), -1);

    struct Case {
        double set, expect;
    };
    // Volumes are clamped to 0..1, and NaN becomes full volume instead of spreading into the
    // gains.
    for (const Case& c : {Case{0.5, 0.5}, Case{-1.0, 0.0}, Case{3.0, 1.0}, Case{std::nan(""), 1.0}}) {
        server.set_bus_volume_linear(sfx, c.set);
        EXPECT_DOUBLE_EQ(server.bus_volume_linear(sfx), c.expect);
    }
    server.set_bus_volume_linear(sfx, 0.5);
    // -6 dB is a factor of 10^(-6/20) = 0.501187, which multiplies the bus volume of 0.5 to about
    // 0.2506.
    EXPECT_NEAR(server.effective_gain("SFX", -6.0), 0.5 * 0.501187, 1e-6);
    server.set_bus_mute(sfx, true);
    EXPECT_EQ(server.effective_gain("SFX", 0.0), 0.0);
    EXPECT_EQ(server.effective_gain("Music", 0.0), 1.0);

    EXPECT_TRUE(server.remove_bus("SFX"));
    EXPECT_FALSE(server.remove_bus("SFX"));
    EXPECT_EQ(server.get_bus_index("SFX"), -1);
    // A missing bus counts as unmuted and at full volume, so a player that names a removed bus
    // keeps its own volume. The fixture's reset brings the removed bus back for later tests.
    EXPECT_FALSE(server.is_bus_muted(-1));
    EXPECT_EQ(server.bus_volume_linear(-1), 1.0);
    EXPECT_EQ(server.effective_gain("SFX", 0.0), 1.0);
}

TEST_F(AudioStreamPlayerTest, ALockedOutputStillKeepsTime) {
    AudioServer& server = AudioServer::get();
    server.set_output_unlocked(false);
    EXPECT_FALSE(server.has_output());
    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    player->set_stream(tone(1.0));
    player->play();
    frames(30);
    EXPECT_NEAR(player->get_playback_position(), 0.5, 1e-9);
    // The lock belongs to the shared server and the bus reset does not cover it, so it is lifted
    // here for the tests that follow.
    server.set_output_unlocked(true);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FALSE(player->has_output_source());  // still silent: forced
}

TEST_F(AudioStreamPlayerTest, ARealDeviceChangesNothingThatPlayersReport) {
    // OpenAL Soft's "null" backend: a real device and context that output nowhere, on any machine.
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioServer& server = AudioServer::get();
    // The driver variable is set before this call because OpenAL Soft reads it when it picks its
    // backend.
    server.set_forced_silent(false);
    ASSERT_TRUE(server.has_output());
    auto* player = tree.root()->create_child<AudioStreamPlayer>();
    player->set_stream(tone(1.0));
    player->set_volume_db(-30.0);
    player->play();
    EXPECT_TRUE(player->has_output_source());
    frames(30);
    player->set_stream_paused(true);
    // Changing the bus volume while a source is held must not move the player's position.
    server.set_bus_volume_linear(server.get_bus_index("SFX"), 0.5);
    frames(30);
    EXPECT_NEAR(player->get_playback_position(), 0.5, 1e-9);
    player->set_stream_paused(false);
    // 30 frames before the pause and 31 after it make 61/60 s, just past the end of the 1 s tone.
    // The output source is given up with the end of playback.
    frames(31);
    EXPECT_FALSE(player->is_playing());
    EXPECT_FALSE(player->has_output_source());
    // Puts back the silence that SetUp chose, since TearDown resets only the buses.
    server.set_forced_silent(true);
}

TEST(AudioServer, DecibelsAndLinearGainsConvert) {
    struct Case {
        double db, linear;
    };
    // A gain is 10^(dB/20), so -20 dB is 0.1 and -40 dB is 0.01. The value 0.501187 is rounded,
    // which is why both directions are compared with a tolerance.
    for (const Case& c : {Case{0.0, 1.0}, Case{-20.0, 0.1}, Case{-6.0, 0.501187}, Case{-40.0, 0.01}}) {
        EXPECT_NEAR(AudioServer::db_to_linear(c.db), c.linear, 1e-6) << c.db;
        EXPECT_NEAR(AudioServer::linear_to_db(c.linear), c.db, 1e-4) << c.linear;
    }
    // Silence is exactly zero gain and minus infinity decibels, in both directions, without NaN.
    EXPECT_EQ(AudioServer::db_to_linear(-INFINITY), 0.0);
    EXPECT_EQ(AudioServer::linear_to_db(0.0), -INFINITY);
}

}  // namespace
}  // namespace khv::platform
