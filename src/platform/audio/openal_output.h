#pragma once

#include <cstdint>

namespace khv::platform {

class AudioStreamWav;

// The sound card through OpenAL Soft: one device and context, one source per playing player, one buffer
// per sound (kept by the sound itself). The only file that includes OpenAL. Every call is harmless when
// the device failed to open; the players keep their own clock, so nothing above depends on this.
class OpenAlOutput {
public:
    using SourceId = uint32_t;

    OpenAlOutput() = default;
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // Opens the default device. False (and stays closed) when there is none.
    bool open();
    void close();
    bool is_open() const { return _context != nullptr; }

    // A new source, or 0 when none can be made.
    SourceId create_source();
    void destroy_source(SourceId source);
    // Starts `stream` on `source` at `offset` seconds with the given linear gain and pitch.
    void start(SourceId source, const AudioStreamWav& stream, double offset, double gain, double pitch,
               bool loop);
    void pause(SourceId source);
    void resume(SourceId source);
    void stop(SourceId source);
    void set_gain(SourceId source, double gain);
    void set_pitch(SourceId source, double pitch);

private:
    uint32_t buffer_for(const AudioStreamWav& stream);

    void* _device = nullptr;
    void* _context = nullptr;
};

}  // namespace khv::platform
