/*
 * Decodes RIFF/WAVE bytes into interleaved 16-bit samples and encodes them back. from_bytes walks
 * the chunks, notes the format and the data, checks the two against each other after the walk, and
 * passes the converted samples to from_samples, which fills in the sound. load reads a file into
 * memory for from_bytes, and load_cached puts a map keyed by path in front of load. Multi-byte
 * fields are put together byte by byte, least significant first, so the host's byte order does not
 * matter.
 */
#include "platform/audio/audio_stream_wav.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace khv::platform {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read_u32(const uint8_t* p) {
    // Each byte is widened before its shift; a plain int shifted by 24 would run into the sign bit
    // for bytes of 128 and up.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The fields of the "fmt " chunk that decoding needs. For an extensible file, tag ends up holding
// the sub-format's tag.
struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
};

// Converts one sample to 16 bits. The caller must have checked tag and bits already, because the
// default case takes every other width as four bytes.
int16_t sample_at(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        case 8:
            // 8-bit WAVE samples are unsigned with silence at 128: 0 gives -32768, 128 gives 0 and
            // 255 gives 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16:
            return static_cast<int16_t>(read_u16(p));
        case 24:
            // Little-endian order puts the two high bytes at p + 1, so the lowest byte is dropped:
            // 56 34 12 (hex) gives 0x1234.
            return static_cast<int16_t>(read_u16(p + 1));
        default: {
            if (f.tag == FORMAT_FLOAT) {
                float v;
                const uint32_t bits = read_u32(p);
                std::memcpy(&v, &bits, sizeof v);
                // NaN would pass both comparisons of the clamp and reach lround, which has no
                // defined result for it. Infinities become silence here too.
                if (!std::isfinite(v)) return 0;
                const float clamped = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
                // Scaling by 32767 on both sides keeps the result in range: 1.0 gives 32767 and
                // -1.0 gives -32767.
                return static_cast<int16_t>(std::lround(clamped * 32767.0f));
            }
            return static_cast<int16_t>(read_u32(p) >> 16);
        }
    }
}

}  // namespace

std::optional<AudioStreamWav> AudioStreamWav::from_samples(std::vector<int16_t> samples, int channels,
                                                           int mix_rate) {
    if (channels < 1 || channels > 2 || mix_rate < MIN_MIX_RATE || mix_rate > MAX_MIX_RATE)
        return std::nullopt;
    // An odd count in stereo would leave half a frame at the end. An empty vector passes and makes
    // a sound of zero frames.
    if (samples.size() % static_cast<size_t>(channels) != 0) return std::nullopt;
    AudioStreamWav wav;
    wav._samples = std::move(samples);
    wav._channels = channels;
    wav._mix_rate = mix_rate;
    return wav;
}

std::optional<AudioStreamWav> AudioStreamWav::from_bytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || bytes.size() > MAX_FILE_BYTES) return std::nullopt;
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // The RIFF size may not claim more than the file holds; a shorter claim ends the chunk walk there.
    const uint64_t riff_end = 8 + static_cast<uint64_t>(read_u32(bytes.data() + 4));
    // The sum is made in 64 bits, so a claimed size near 4 GiB fails here instead of wrapping
    // round to a small end.
    if (riff_end > bytes.size()) return std::nullopt;

    std::optional<Format> format;
    std::span<const uint8_t> data;
    bool have_data = false;
    uint64_t at = 12;
    while (at + 8 <= riff_end) {
        const uint8_t* chunk = bytes.data() + at;
        const uint64_t size = read_u32(chunk + 4);
        const uint64_t body = at + 8;
        // Once this holds, the whole chunk body lies inside bytes, and the reads below need only
        // check size.
        if (body + size > riff_end) return std::nullopt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (format || size < 16) return std::nullopt;
            const uint8_t* p = bytes.data() + body;
            Format f;
            f.tag = read_u16(p);
            f.channels = read_u16(p + 2);
            f.rate = read_u32(p + 4);
            f.block_align = read_u16(p + 12);
            f.bits = read_u16(p + 14);
            if (f.tag == FORMAT_EXTENSIBLE) {
                // The real format is the first two bytes of the sub-format GUID.
                if (size < 40) return std::nullopt;
                // The GUID follows the 16 basic bytes and 8 bytes of extension fields, hence
                // offset 24.
                f.tag = read_u16(p + 24);
            }
            format = f;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (have_data) return std::nullopt;
            data = bytes.subspan(static_cast<size_t>(body), static_cast<size_t>(size));
            have_data = true;
        }
        // Chunks start at even offsets, and the padding byte is not counted in size: a body at 44
        // with size 5 puts the next chunk at 50.
        at = body + size + (size & 1u);
    }
    // Checked only after the walk, so the two chunks may come in either order.
    if (!format || !have_data) return std::nullopt;
    const Format& f = *format;
    const bool pcm_ok = f.tag == FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool float_ok = f.tag == FORMAT_FLOAT && f.bits == 32;
    if (!pcm_ok && !float_ok) return std::nullopt;
    if (f.channels < 1 || f.channels > 2) return std::nullopt;
    if (f.rate < static_cast<uint32_t>(MIN_MIX_RATE) || f.rate > static_cast<uint32_t>(MAX_MIX_RATE))
        return std::nullopt;
    if (f.block_align != f.channels * (f.bits / 8)) return std::nullopt;
    // block_align is at least 1 by now, as it equals channels times bytes per sample, so the
    // division is defined.
    if (data.size() % f.block_align != 0) return std::nullopt;

    const size_t bytes_per_sample = f.bits / 8u;
    std::vector<int16_t> samples(data.size() / bytes_per_sample);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = sample_at(data.data() + i * bytes_per_sample, f);
    return from_samples(std::move(samples), f.channels, static_cast<int>(f.rate));
}

std::shared_ptr<const AudioStreamWav> AudioStreamWav::load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    // Read at most one byte past the limit: enough to tell an oversized file without reading it all.
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > MAX_FILE_BYTES) break;
    }
    // Read before fclose, which ends the stream's life. Without it, a read error would look like a
    // normal end of file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || bytes.size() > MAX_FILE_BYTES) return nullptr;
    auto wav = from_bytes(bytes);
    if (!wav) return nullptr;
    return std::make_shared<const AudioStreamWav>(std::move(*wav));
}

std::shared_ptr<const AudioStreamWav> AudioStreamWav::load_cached(const std::string& path) {
    // The map holds a reference to each sound, so a cached one stays in memory until the program
    // ends. The key is the path as spelled; two spellings of one file load it twice.
    static std::map<std::string, std::shared_ptr<const AudioStreamWav>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto wav = load(path);
    // A failed read is not remembered: the file may appear later (tests write theirs).
    if (wav) cache.emplace(path, wav);
    return wav;
}

// The loop flag has no place in the output, so it is lost when the bytes are parsed again.
std::vector<uint8_t> AudioStreamWav::to_bytes() const {
    const uint32_t data_bytes = static_cast<uint32_t>(_samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 100 mono
    // frames give 200 data bytes and a size of 236.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, FORMAT_PCM);
    put_u16(out, static_cast<uint16_t>(_channels));
    put_u32(out, static_cast<uint32_t>(_mix_rate));
    // Bytes per second: 44100 Hz in stereo gives 176400.
    put_u32(out, static_cast<uint32_t>(_mix_rate * _channels * 2));
    put_u16(out, static_cast<uint16_t>(_channels * 2));
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (int16_t s : _samples) put_u16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace khv::platform
