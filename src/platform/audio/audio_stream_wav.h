#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace khv::platform {

// A sound held whole in memory as signed 16-bit PCM frames (mono or stereo), read from or written to the
// RIFF/WAVE format. Immutable once built; players share it through a shared_ptr.
class AudioStreamWav {
public:
    // Largest file `load` reads; anything longer is refused before it is read.
    static constexpr size_t MAX_FILE_BYTES = 32u * 1024u * 1024u;
    static constexpr int MIN_MIX_RATE = 8000;
    static constexpr int MAX_MIX_RATE = 192000;

    // `samples` interleaved by channel; `channels` 1 or 2. Nothing when the arguments are out of range.
    static std::optional<AudioStreamWav> from_samples(std::vector<int16_t> samples, int channels,
                                                      int mix_rate);
    // Parses a whole WAVE file: PCM 8, 16 or 24 bit, or 32-bit float, 1 or 2 channels. Unknown chunks are
    // skipped; a truncated, oversized or inconsistent file gives nothing, never a partial sound.
    static std::optional<AudioStreamWav> from_bytes(std::span<const uint8_t> bytes);
    // Reads and parses the file at `path` (at most MAX_FILE_BYTES).
    static std::shared_ptr<const AudioStreamWav> load(const std::string& path);
    // `load` through a process-wide cache keyed by path, so a hundred dogs share one bark.
    static std::shared_ptr<const AudioStreamWav> load_cached(const std::string& path);

    // The canonical 16-bit PCM WAVE file of this sound (44-byte header, no extra chunks).
    std::vector<uint8_t> to_bytes() const;

    int channels() const { return _channels; }
    int mix_rate() const { return _mix_rate; }
    size_t frame_count() const { return _samples.size() / static_cast<size_t>(_channels); }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frame_count()) / _mix_rate; }
    const std::vector<int16_t>& samples() const { return _samples; }

    // Whether players of this stream wrap around at its end instead of finishing (music).
    bool loops() const { return _loops; }
    void set_loops(bool loops) { _loops = loops; }

    // Opaque storage for the output backend (its buffer of this sound), made on first real playback.
    std::shared_ptr<void>& backend_handle() const { return _backend_handle; }

private:
    AudioStreamWav() = default;

    std::vector<int16_t> _samples;
    int _channels = 1;
    int _mix_rate = 44100;
    bool _loops = false;
    mutable std::shared_ptr<void> _backend_handle;
};

}  // namespace khv::platform
