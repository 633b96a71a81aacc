/*
 * Checks the WAV reader and writer: samples survive a trip through bytes, other sample formats are
 * converted to 16 bits, and damaged or oversized input gives no stream at all. Test files are byte
 * vectors patched in place by put16 and put32. In the plain 44-byte header the format is at 20,
 * channels at 22, rate at 24, block align at 32, bits at 34 and the data size at 40. Because of
 * these fixed places a test can spoil a single field of a good file.
 */
#include "platform/audio/audio_stream_wav.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace khv::platform {
namespace {

// Steps by 997 and wraps at 65536, so the samples spread over the whole signed range: index 0
// gives -32768, and index 66 gives 65802 - 65536 - 32768 = -32502. Mixed-up bytes or lost signs
// would show in a comparison.
std::vector<int16_t> ramp(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(static_cast<int>(i * 997 % 65536) - 32768);
    return s;
}

// Writes the lowest byte first, as RIFF files need on any machine: 22050 (0x5622) becomes 22 56 00
// 00. The vector must already reach to at + 4.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(AudioStreamWav, WritesAndReadsBackTheSameSamples) {
    for (int channels : {1, 2}) {
        // The same 2000 values are 2000 frames in mono but 1000 in stereo, so the stereo sound
        // lasts half as long.
        auto wav = AudioStreamWav::from_samples(ramp(2 * 1000), channels, 22050);
        ASSERT_TRUE(wav);
        const auto bytes = wav->to_bytes();
        EXPECT_EQ(bytes.size(), 44u + 4000u);
        auto back = AudioStreamWav::from_bytes(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->mix_rate(), 22050);
        EXPECT_EQ(back->samples(), wav->samples());
        EXPECT_DOUBLE_EQ(back->length(), (2000.0 / channels) / 22050.0);
    }
}

TEST(AudioStreamWav, ReadsOtherSampleFormatsAndSkipsUnknownChunks) {
    // 8-bit unsigned mono with a LIST chunk of odd length (padded) before the data.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T',
                              3,   0,   0,   0,   'a', 'b', 'c', 0, 'f', 'm', 't', ' ', 16,  0,   0,   0};
    // Makes room for the body of the fmt chunk, which starts at 32. The LIST chunk's 3 bytes take
    // up 4 with their padding, so a reader that forgot the pad byte would look for the next chunk
    // one byte too early.
    b.resize(b.size() + 16);
    put16(b, 32, 1);
    put16(b, 34, 1);
    put32(b, 36, 8000);
    put32(b, 40, 8000);
    put16(b, 44, 1);
    put16(b, 46, 8);
    // Three one-byte samples, then the pad byte, which must not be read as a fourth sample.
    const uint8_t data[] = {'d', 'a', 't', 'a', 3, 0, 0, 0, 0, 128, 255, 0};
    b.insert(b.end(), data, data + sizeof data);
    // The RIFF size counts all that follows its first 8 bytes, so it is written once the data is
    // in place.
    put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    auto wav = AudioStreamWav::from_bytes(b);
    ASSERT_TRUE(wav);
    // Unsigned 8-bit samples are centred on 128 and scaled by 256: 0 gives -32768, 128 gives 0,
    // and 255 gives 127 * 256 = 32512.
    EXPECT_EQ(wav->samples(), (std::vector<int16_t>{-32768, 0, 32512}));
}

// A mono file of `bits`-bit samples (format 1 PCM or 3 float) around the given data bytes.
std::vector<uint8_t> mono_file(uint16_t format, uint16_t bits, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b(44, 0);
    std::memcpy(b.data(), "RIFF", 4);
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(b, 16, 16);
    put16(b, 20, format);
    put16(b, 22, 1);
    put32(b, 24, 22050);
    // The byte rate and block align must agree with the sample width: 24 bits give 66150 bytes a
    // second and 3 bytes a frame.
    put32(b, 28, 22050u * bits / 8);
    put16(b, 32, static_cast<uint16_t>(bits / 8));
    put16(b, 34, bits);
    std::memcpy(b.data() + 36, "data", 4);
    put32(b, 40, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    put32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}

TEST(AudioStreamWav, Reads24BitAndFloatSamplesToSixteenBits) {
    const auto pcm24 =
        AudioStreamWav::from_bytes(mono_file(1, 24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00}));
    ASSERT_TRUE(pcm24);
    // The top 16 of the 24 bits are kept: 0x7FFFFF gives 32767, 0x800000 gives -32768 and 0x000100
    // gives 1.
    EXPECT_EQ(pcm24->samples(), (std::vector<int16_t>{32767, -32768, 1}));

    std::vector<uint8_t> floats;
    for (float f : {1.0f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 2.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) floats.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    const auto flt = AudioStreamWav::from_bytes(mono_file(3, 32, floats));
    ASSERT_TRUE(flt);
    // Floats are scaled by 32767 and rounded, so -1.0 gives -32767 and 0.5 gives 16383.5, rounded
    // to 16384. NaN becomes silence, and 2.0 is clamped to the top value.
    EXPECT_EQ(flt->samples(), (std::vector<int16_t>{32767, -32767, 16384, 0, 32767}));
    // 16-bit float is no format we know.
    EXPECT_FALSE(AudioStreamWav::from_bytes(mono_file(3, 16, {0, 0})));
}

TEST(AudioStreamWav, RefusesDamagedFilesWhole) {
    const auto good = AudioStreamWav::from_samples(ramp(100), 1, 44100)->to_bytes();
    // The undamaged file has to load first, or the refusals below would prove nothing.
    ASSERT_TRUE(AudioStreamWav::from_bytes(good));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // The offsets below fit the writer's plain header. A chunk renamed to "junk" is skipped like
    // any unknown one, so the reader ends up without its format or its data.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }},
        {"not WAVE", [](auto& b) { b[8] = 'X'; }},
        {"RIFF size past the end", [](auto& b) { put32(b, 4, static_cast<uint32_t>(b.size())); }},
        {"truncated data", [](auto& b) { b.resize(b.size() - 10); }},
        {"data size past the end", [](auto& b) { put32(b, 40, 1u << 30); }},
        {"compressed format", [](auto& b) { put16(b, 20, 2); }},
        {"three channels", [](auto& b) { put16(b, 22, 3); }},
        {"zero channels", [](auto& b) { put16(b, 22, 0); }},
        {"rate too low", [](auto& b) { put32(b, 24, 100); }},
        {"rate too high", [](auto& b) { put32(b, 24, 10'000'000); }},
        {"block align lies", [](auto& b) { put16(b, 32, 3); }},
        {"12 bits", [](auto& b) { put16(b, 34, 12); }},
        {"odd data length for 16 bit",
         [](auto& b) {
             // 199 bytes cannot hold whole 16-bit samples. One byte is dropped and the RIFF size
             // written again, so that neither size reaches past the end of the file.
             put32(b, 40, 199);
             b.pop_back();
             put32(b, 4, static_cast<uint32_t>(b.size() - 8));
         }},
        {"no fmt chunk", [](auto& b) { std::memcpy(b.data() + 12, "junk", 4); }},
        {"no data chunk", [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }},
        {"short fmt chunk", [](auto& b) { put32(b, 16, 8); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so damage does not add up.
        auto bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(AudioStreamWav::from_bytes(bytes)) << c.what;
    }
}

TEST(AudioStreamWav, LoadRefusesMissingAndOversizedFiles) {
    // A folder of its own: suites of other builds may run this test at the same moment.
    const test::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::filesystem::path dir = folder.path();
    EXPECT_EQ(AudioStreamWav::load((dir / "missing.wav").string()), nullptr);

    const auto good = AudioStreamWav::from_samples(ramp(64), 1, 44100)->to_bytes();
    {
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before it is loaded.
        std::ofstream(dir / "good.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    }
    auto loaded = AudioStreamWav::load((dir / "good.wav").string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->frame_count(), 64u);

    // A well-formed header that claims a huge sound: the file is refused by its size before parsing.
    {
        std::ofstream big(dir / "big.wav", std::ios::binary);
        big.write(reinterpret_cast<const char*>(good.data()), 44);
        std::vector<char> zeros(1 << 20, 0);
        // Counts the 44 header bytes and goes on while the size is within the limit, so the
        // finished file is larger than MAX_FILE_BYTES. The block's end then closes it.
        for (size_t written = 44; written <= AudioStreamWav::MAX_FILE_BYTES; written += zeros.size())
            big.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    EXPECT_EQ(AudioStreamWav::load((dir / "big.wav").string()), nullptr);
}

}  // namespace
}  // namespace khv::platform
