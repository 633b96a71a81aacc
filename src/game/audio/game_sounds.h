#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_stream_wav.h"

namespace khv::game {

// The game's sound files in content/assets/audio, loaded once and shared by every player.
class GameSounds {
public:
    // The content folder the game chose at start (GameInfo::configure_platform).
    static std::string content_dir();
    // The sound `name` (without ".wav"); nullptr when the file is missing or damaged.
    static std::shared_ptr<const platform::AudioStreamWav> get(std::string_view name);
    // The music track, set to loop.
    static std::shared_ptr<const platform::AudioStreamWav> music();
};

}  // namespace khv::game
