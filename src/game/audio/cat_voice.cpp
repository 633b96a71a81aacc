/*
 * Gives a cat its meow by binding the voice to whatever parent it finds on entering the tree. Each
 * registered owner function tries the parent in turn; the one that knows its class calls _attach,
 * which loads the sound for the kind, and connects the cat's signal to play_meow. Owners must
 * therefore be registered before the voice enters the tree.
 */
#include "game/audio/cat_voice.h"

#include "game/audio/game_sounds.h"
#include "platform/audio/audio_server.h"

namespace khv::game {

using platform::AudioServer;

namespace {

bool sfx_muted() {
    const AudioServer& server = AudioServer::get();
    return server.is_bus_muted(server.get_bus_index(AudioServer::SFX_BUS));
}

}  // namespace

CatVoice::Meow CatVoice::meow_for(std::string_view kind) {
    struct Row {
        const char* kind;
        Meow meow;
    };
    // A pitch shares one recording between kinds: "heavy" is meow_bomb slowed to 0.82. The first
    // row doubles as the fallback for unknown kinds, so "classic" must stay on top.
    static const Row rows[] = {
        {"classic", {"meow_classic", std::nullopt}},
        {"bomb", {"meow_bomb", std::nullopt}},
        {"zigzag", {"meow_zigzag", std::nullopt}},
        {"splitter", {"meow_zigzag", 1.12}},
        {"heavy", {"meow_bomb", 0.82}},
        {"wind", {"meow_zigzag", 1.06}},
        {"magnet", {"meow_bomb", 0.95}},
        {"frost", {"meow_zigzag", 0.92}},
        {"ghost", {"meow_classic", 0.86}},
        {"homing", {"meow_classic", 1.08}},
    };
    for (const Row& row : rows)
        if (kind == row.kind) return row.meow;
    return rows[0].meow;
}

std::vector<CatVoice::Owner>& CatVoice::owners() {
    static std::vector<Owner> all;
    return all;
}

CatVoice::CatVoice() : AudioStreamPlayer("CatVoice") {}

void CatVoice::_enter_tree() {
    AudioStreamPlayer::_enter_tree();
    Node* cat = parent();
    // Bound once per cat: re-entering the tree under the same cat keeps the one connection.
    if (cat == nullptr || cat->instance_id() == _bound_parent) return;
    // The first owner to accept ends the search. When none does, _bound_parent stays unchanged, so
    // the next entry into the tree tries again.
    for (const Owner& owner : owners()) {
        if (owner(*this, cat)) {
            _bound_parent = cat->instance_id();
            return;
        }
    }
}

void CatVoice::_attach(const std::string& kind) {
    _kind = kind.empty() ? "classic" : kind;
    const Meow meow = meow_for(_kind);
    set_stream(GameSounds::get(meow.sound));
    if (meow.pitch) set_pitch_scale(*meow.pitch);
    set_bus(AudioServer::SFX_BUS);
    set_volume_db(VOLUME_DB);
}

void CatVoice::play_meow() {
    if (!is_inside_tree() || !can_process() || sfx_muted()) return;
    play();
    // Starting can fail, for instance without a sound file, so only a meow that is really playing
    // is counted.
    if (is_playing()) ++_play_count;
}

}  // namespace khv::game
