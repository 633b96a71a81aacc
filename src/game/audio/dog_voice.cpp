/*
 * Lets a pack of dogs bark without drowning the yard. On entering the tree a voice joins a shared
 * list and binds to its parent dog through the registered owners, which supply its kind, its
 * _may_bark test and the signal connections. Requests then read that list to count playing voices
 * and check cooldowns, each voice running down its own in _process.
 */
#include "game/audio/dog_voice.h"

#include <algorithm>

#include "game/audio/game_sounds.h"
#include "platform/audio/audio_server.h"

namespace khv::game {

using platform::AudioServer;

const char* DogVoice::bark_for(std::string_view kind) {
    if (kind == "armored") return "bark_armored";
    if (kind == "jumper") return "bark_jumper";
    return "bark_scout";
}

std::vector<DogVoice::Owner>& DogVoice::owners() {
    static std::vector<Owner> all;
    return all;
}

std::vector<DogVoice*>& DogVoice::voices_in_trees() {
    static std::vector<DogVoice*> all;
    return all;
}

DogVoice::DogVoice() : AudioStreamPlayer("DogVoice") {}

// The list holds raw pointers, so a voice must leave it before its memory goes, even if _exit_tree
// was not called.
DogVoice::~DogVoice() { std::erase(voices_in_trees(), this); }

void DogVoice::_exit_tree() {
    std::erase(voices_in_trees(), this);
    AudioStreamPlayer::_exit_tree();
}

void DogVoice::_enter_tree() {
    AudioStreamPlayer::_enter_tree();
    set_bus(AudioServer::SFX_BUS);
    set_volume_db(VOLUME_DB);
    add_to_group(VOICE_GROUP);
    // Joining comes before the early return below: a voice re-entering under the same dog was
    // dropped by _exit_tree and must be listed again, though its connections still stand.
    voices_in_trees().push_back(this);
    Node* dog = parent();
    if (dog == nullptr || dog->instance_id() == _bound_parent) return;
    for (const Owner& owner : owners()) {
        if (owner(*this, dog)) {
            _bound_parent = dog->instance_id();
            if (_kind.empty()) _kind = "scout";
            set_stream(GameSounds::get(bark_for(_kind)));
            return;
        }
    }
}

void DogVoice::_process(double delta) {
    AudioStreamPlayer::_process(delta);
    // Frame times are not exact binary fractions: what is left of a cooldown after its last frame is
    // rounding, not time, so 240 frames of 1/60 s do end a 4 s cooldown.
    _idle_cooldown = _idle_cooldown - delta > 1e-6 ? _idle_cooldown - delta : 0.0;
}

int DogVoice::_playing_voices() const {
    int playing = 0;
    for (const DogVoice* voice : voices_in_trees())
        if (voice->tree() == tree() && voice->is_in_group(VOICE_GROUP) && voice->is_playing()) ++playing;
    return playing;
}

void DogVoice::play_bark() {
    if (!is_inside_tree() || !can_process() || is_playing()) return;
    // _may_bark is empty until an owner has bound the voice, so a voice without a known dog stays
    // silent.
    if (!_may_bark || !_may_bark()) return;
    const AudioServer& server = AudioServer::get();
    if (server.is_bus_muted(server.get_bus_index(AudioServer::SFX_BUS))) return;
    if (_playing_voices() >= MAX_VOICES) return;
    play();
    if (!is_playing()) return;  // no sound file: nothing started, so nothing is reported
    ++_play_count;
    _idle_cooldown = IDLE_PACK_INTERVAL;
    // Pitch changes the playing time: a 0.3 s sound at pitch 1.5 lasts 0.2 s, and the dog's face
    // needs the real duration.
    bark_started.emit(stream_length() / pitch_scale());
}

void DogVoice::play_idle_bark() {
    if (!is_inside_tree()) return;
    // The scan includes this voice. If one dog barked 3 s ago, its remaining 1 s of cooldown turns
    // away an idle bark from any dog in the same tree; alert barks skip this loop.
    for (const DogVoice* voice : voices_in_trees()) {
        if (voice->tree() != tree() || !voice->is_in_group(VOICE_GROUP)) continue;
        if (voice->is_playing() || voice->_idle_cooldown > 0.0) return;
    }
    play_bark();
}

}  // namespace khv::game
