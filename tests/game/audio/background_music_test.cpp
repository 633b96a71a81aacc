/*
 * Drives the music player through a scene tree in fixed 1/60 s frames and checks its volume and
 * playback position by counting those frames. The fade lasts 150 frames, so a frame count turns
 * directly into a fade fraction and a track time. Focus loss and pause must stop fade and track
 * together and let both go on from where they stood.
 */
#include "game/audio/background_music.h"

#include <gtest/gtest.h>

#include "audio_test_fixture.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream_wav.h"
#include "platform/core/tween.h"

namespace khv::game::test {
namespace {

using BackgroundMusicTest = AudioFixture;

double configured() { return platform::AudioServer::db_to_linear(BackgroundMusic::DEFAULT_VOLUME_DB); }
// Expected linear volume at fraction t of the fade, from 0 at its start to 1 at its end. The curve
// scales the linear amplitude, not the decibels, so t = 0.5 gives half of the configured loudness.
double faded(double t) {
    return configured() * platform::ease(t, platform::TransitionType::SINE, platform::EaseType::IN_OUT);
}

TEST_F(BackgroundMusicTest, FadesInAlongASineCurveOnTheMusicBus) {
    auto* music = tree.root()->create_child<BackgroundMusic>();
    ASSERT_NE(music->stream(), nullptr);
    EXPECT_TRUE(music->stream()->loops());
    EXPECT_EQ(music->bus(), "Music");
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->volume_linear(), 0.0);
    struct Step {
        int frames;
        double fraction;
    };
    for (const Step& s : {Step{30, 0.2}, Step{75, 0.5}, Step{135, 0.9}}) {
        // Step frames count from the tree's start, so this runs just the difference: 30, then 45,
        // then 60 frames.
        frames(s.frames - static_cast<int>(tree.process_frames()));
        EXPECT_NEAR(music->volume_linear(), faded(s.fraction), 1e-6) << s.frames;
        EXPECT_TRUE(music->is_fading());
    }
    frames(15);
    EXPECT_FALSE(music->is_fading());
    EXPECT_NEAR(music->volume_linear(), configured(), 1e-9);
    EXPECT_NEAR(music->get_playback_position(), 150.0 / 60.0, 1e-9);
}

TEST_F(BackgroundMusicTest, LosingFocusInTheMiddleOfTheFadeHoldsTrackAndFadeUntilItReturns) {
    auto* music = tree.root()->create_child<BackgroundMusic>();
    frames(60);
    tree.notify_application(platform::NOTIFICATION_APPLICATION_FOCUS_OUT);
    EXPECT_TRUE(music->is_suspended());
    EXPECT_TRUE(music->is_playing());
    const double position = music->get_playback_position();
    const double volume = music->volume_linear();
    frames(300);
    EXPECT_DOUBLE_EQ(music->get_playback_position(), position);
    EXPECT_DOUBLE_EQ(music->volume_linear(), volume);
    EXPECT_TRUE(music->is_fading());

    tree.notify_application(platform::NOTIFICATION_APPLICATION_FOCUS_IN);
    EXPECT_FALSE(music->is_suspended());
    // The 60 frames before the loss and these 15 make 75; the 300 in between count for nothing.
    frames(15);
    EXPECT_NEAR(music->volume_linear(), faded(75.0 / 150.0), 1e-6);
    EXPECT_NEAR(music->get_playback_position(), 75.0 / 60.0, 1e-9);
}

TEST_F(BackgroundMusicTest, ThePauseSuspendsAtTheEndOfItsFrameUnlessTheMusicRunsAlways) {
    auto* music = tree.root()->create_child<BackgroundMusic>();
    frames(30);
    tree.set_paused(true);
    EXPECT_FALSE(music->is_suspended());
    // Setting the pause flag does not suspend the player by itself. The change takes effect when
    // the end of the frame is flushed, done here by hand, and the same holds for resuming.
    tree.flush_end_of_frame();
    EXPECT_TRUE(music->is_suspended());
    const double position = music->get_playback_position();
    frames(60);
    EXPECT_DOUBLE_EQ(music->get_playback_position(), position);
    tree.set_paused(false);
    tree.flush_end_of_frame();
    EXPECT_FALSE(music->is_suspended());
    frames(30);
    EXPECT_NEAR(music->volume_linear(), faded(60.0 / 150.0), 1e-6);

    auto* always = tree.root()->create_child<BackgroundMusic>();
    always->set_process_mode(platform::ProcessMode::ALWAYS);
    tree.set_paused(true);
    frames(30);
    EXPECT_FALSE(always->is_suspended());
    EXPECT_NEAR(always->get_playback_position(), 0.5, 1e-9);
    tree.set_paused(false);
}

TEST_F(BackgroundMusicTest, FadeLengthIsKeptInRangeAndTenthSteps) {
    BackgroundMusic music;
    struct Case {
        double set, expect;
    };
    // Values are rounded to tenths and held between 0.1 and 10, so 1.26 becomes 1.3 and 0 becomes
    // 0.1.
    for (const Case& c : {Case{0.0, 0.1}, Case{1.26, 1.3}, Case{12.0, 10.0}, Case{4.0, 4.0}}) {
        music.set_fade_in_seconds(c.set);
        EXPECT_DOUBLE_EQ(music.fade_in_seconds(), c.expect);
    }
}

}  // namespace
}  // namespace khv::game::test
