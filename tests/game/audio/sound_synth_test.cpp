/*
 * Renders the synthesiser's sounds in memory and checks them in two ways: byte for byte against
 * the WAV files in the content folder, and by the shape of their samples. Effects and music have
 * different rules, so the effects test skips the music, which has its own test for the loop.
 */
#include "game/audio/sound_synth.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/io/files.h"

namespace khv::game {
namespace {

// A file that cannot be opened gives an empty vector, so the comparison below fails with its hint.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundSynth, TheCommittedSoundsAreExactlyWhatTheSynthesiserWrites) {
    ASSERT_EQ(SoundSynth::names().size(), 16u);
    for (const std::string& name : SoundSynth::names()) {
        const auto wav = SoundSynth::render(name);
        ASSERT_TRUE(wav) << name;
        const auto committed = read_file(platform::Files::content_dir() + "/assets/audio/" + name + ".wav");
        // Compared inside EXPECT_TRUE so that a mismatch prints the hint instead of two long byte
        // lists.
        EXPECT_TRUE(wav->to_bytes() == committed)
            << name << ": run `khvostoboi synth-audio content/assets/audio`";
    }
    EXPECT_FALSE(SoundSynth::render("meow_unknown"));
}

TEST(SoundSynth, EffectsAreShortStartAndEndInSilenceAndUseTheirRange) {
    for (const std::string& name : SoundSynth::names()) {
        if (name == SoundSynth::MUSIC_NAME) continue;
        const auto wav = SoundSynth::render(name);
        ASSERT_TRUE(wav);
        const auto& s = wav->samples();
        EXPECT_EQ(wav->channels(), 1);
        EXPECT_GT(wav->length(), 0.1) << name;
        EXPECT_LT(wav->length(), 2.0) << name;
        // Faded edges: no click where the sound starts or stops.
        EXPECT_LT(std::abs(s.front()), 200) << name;
        EXPECT_LT(std::abs(s.back()), 200) << name;
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Out of 32767 for a 16-bit sample, the peak must lie between about 85% and 98%: loud, yet
        // short of clipping.
        EXPECT_GT(peak, 28000) << name;
        EXPECT_LT(peak, 32000) << name;
    }
}

TEST(SoundSynth, TheMusicLoopsForAMinuteWithoutAJumpAtTheSeam) {
    const auto wav = SoundSynth::render(SoundSynth::MUSIC_NAME);
    ASSERT_TRUE(wav);
    EXPECT_GE(wav->length(), 60.0);
    const auto& s = wav->samples();
    // The step from the last sample to the first is no bigger than steps inside the track.
    long largest_inner = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largest_inner = std::max(largest_inner, std::labs(long{s[i]} - s[i - 1]));
    // The seam is held to a quarter of the largest inner step: if that were 4000, the jump could
    // be 1000 at most.
    EXPECT_LE(std::labs(long{s.front()} - s.back()), largest_inner / 4);
}

}  // namespace
}  // namespace khv::game
