/*
 * Turns sound names into streams from the content folder, relying on the platform's cache for
 * sharing.
 */
#include "game/audio/game_sounds.h"

#include <cstdlib>

#include "game/audio/sound_synth.h"
#include "platform/io/files.h"

namespace khv::game {

std::string GameSounds::content_dir() { return platform::Files::content_dir(); }

std::shared_ptr<const platform::AudioStreamWav> GameSounds::get(std::string_view name) {
    return platform::AudioStreamWav::load_cached(content_dir() + "/assets/audio/" + std::string(name) +
                                                 ".wav");
}

std::shared_ptr<const platform::AudioStreamWav> GameSounds::music() {
    static std::shared_ptr<const platform::AudioStreamWav> looping;
    // A failed load is not remembered, so the next call tries again.
    if (!looping) {
        if (auto track = get(SoundSynth::MUSIC_NAME)) {
            // The cached track is shared and const, so looping is set on a private copy, leaving
            // get's version as loaded.
            auto copy = std::make_shared<platform::AudioStreamWav>(*track);
            copy->set_loops(true);
            looping = std::move(copy);
        }
    }
    return looping;
}

}  // namespace khv::game
