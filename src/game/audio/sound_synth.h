#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_stream_wav.h"

namespace khv::game {

// Writes the game's sounds and its music from code: formant voices for the meows and barks, modal
// hits for the materials, filtered noise for the whoosh and the crumble, plucked strings for the band.
// Deterministic: the same build renders the same bytes every time, and content/assets/audio holds
// exactly what `khvostoboi synth-audio` writes.
class SoundSynth {
public:
    static constexpr int SFX_RATE = 22050;
    static constexpr int MUSIC_RATE = 22050;
    static constexpr const char* MUSIC_NAME = "music_yard";

    // The fifteen sound names (without ".wav"), then the music.
    static const std::vector<std::string>& names();
    // The named sound, mono 16-bit; nothing for an unknown name.
    static std::optional<platform::AudioStreamWav> render(std::string_view name);
    // Renders every sound into `<dir>/<name>.wav` (the folder must exist). Returns the names that
    // could not be written; empty on success.
    static std::vector<std::string> write_all(const std::string& dir);
};

}  // namespace khv::game
