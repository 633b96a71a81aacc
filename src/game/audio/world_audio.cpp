/*
 * Plays sound effects for game events through a fixed pool of players on the SFX bus. After
 * entering the tree, it offers the nodes under its parent, and those added later, to registered
 * binder functions, which receive this object and the node. The event handlers funnel into one
 * start routine that checks permission, cooldown and a free player before playing. Binders must be
 * registered before a node is examined, because registering one does not trigger another pass.
 */
#include "game/audio/world_audio.h"

#include <algorithm>
#include <cmath>

#include "game/audio/game_sounds.h"
#include "platform/audio/audio_server.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"

namespace khv::game {

using platform::AudioServer;
using platform::AudioStreamPlayer;
using platform::Node;

namespace {

constexpr double TENSION_DB = -21.0;
constexpr double RELEASE_DB = -15.0;
constexpr double FLIGHT_DB = -20.0;
constexpr double MATERIAL_HIT_DB = -21.0;
constexpr double MATERIAL_BREAK_DB = -16.0;
constexpr double IMPACT_SOFT_DB = -17.0;
constexpr double IMPACT_STRONG_DB = -12.0;
constexpr double VICTORY_DB = -12.0;

}  // namespace

const char* WorldAudio::sound_for_material(std::string_view material_id) {
    if (material_id == "glass") return "sfx_glass";
    if (material_id == "stone") return "sfx_stone";
    if (material_id == "metal") return "sfx_metal";
    return "sfx_wood";
}

// The list is built on first call, so registration during static initialisation works in whatever
// order the source files initialise. Order matters: the first binder to accept a node ends the
// search.
std::vector<WorldAudio::Binder>& WorldAudio::binders() {
    static std::vector<Binder> all;
    return all;
}

WorldAudio::WorldAudio() : Node("WorldAudio") { set_process(true); }

void WorldAudio::_enter_tree() {
    // Re-entering the tree keeps the existing players instead of adding a second pool.
    if (_players[0] == nullptr) {
        for (int i = 0; i < MAX_VOICES; ++i) {
            auto* player = create_child<AudioStreamPlayer>("Effect" + std::to_string(i));
            player->set_bus(AudioServer::SFX_BUS);
            _players[static_cast<size_t>(i)] = player;
        }
    }
    // Nodes added from now on are looked at when their frame ends, once they have finished entering.
    _watch = tree()->node_added.connect(this, [this](Node* node) {
        // The id is captured, not the pointer, since the node may be destroyed before the deferred
        // call runs; _bind ignores a null result.
        const platform::ObjectId id = node->instance_id();
        platform::call_deferred(this,
                                [this, id] { _bind(dynamic_cast<Node*>(platform::Object::from_id(id))); });
    });
    // Nodes already present raised no signal for this connection, so they are walked once. A node
    // reached by both routes is bound once, thanks to _bound.
    platform::call_deferred(this, [this] {
        if (parent() != nullptr) _bind_branch(parent());
    });
}

void WorldAudio::_exit_tree() {
    if (_watch != 0) tree()->node_added.disconnect(_watch);
    _watch = 0;
}

// Expired keys stay in the map at 0.0, which cooldown_left also returns for unknown keys.
void WorldAudio::_process(double delta) {
    // A remainder below a microsecond is the rounding of the frame times, not time left.
    for (auto& [key, left] : _cooldowns) left = left - delta > 1e-6 ? left - delta : 0.0;
}

double WorldAudio::cooldown_left(const std::string& key) const {
    const auto it = _cooldowns.find(key);
    return it == _cooldowns.end() ? 0.0 : it->second;
}

AudioStreamPlayer* WorldAudio::effect_player(int index) const {
    return index >= 0 && index < MAX_VOICES ? _players[static_cast<size_t>(index)] : nullptr;
}

bool WorldAudio::is_bound(const Node* node) const {
    return node != nullptr && _bound.contains(node->instance_id());
}

void WorldAudio::_bind_branch(Node* node) {
    _bind(node);
    // The children are copied first: a binding may not change the tree, but a handler it reaches might.
    const std::vector<Node*> children = node->children();
    for (Node* child : children) _bind_branch(child);
}

void WorldAudio::_bind(Node* node) {
    if (node == nullptr || node == this || node->is_queued_for_deletion() || !node->is_inside_tree()) return;
    if (parent() == nullptr || !parent()->is_ancestor_of(node)) return;  // another screen's nodes
    if (_bound.contains(node->instance_id())) return;
    // A node that no binder accepts is not recorded, so it can be offered again later.
    for (const Binder& binder : binders()) {
        if (binder(*this, node)) {
            _bound.insert(node->instance_id());
            return;
        }
    }
}

bool WorldAudio::_may_play() const {
    if (!is_inside_tree() || !can_process() || is_queued_for_deletion()) return false;
    const AudioServer& server = AudioServer::get();
    const int sfx = server.get_bus_index(AudioServer::SFX_BUS);
    return sfx >= 0 && !server.is_bus_muted(sfx);
}

bool WorldAudio::_start(const std::string& id, const char* sound, double volume_db, bool priority,
                        double cooldown, const std::string& cooldown_key) {
    if (!_may_play()) return false;
    if (cooldown > 0.0) {
        if (cooldown_left(cooldown_key) > 0.0) return false;
        // The interval starts before a player is sought, so a request that then finds none still
        // uses it up.
        _cooldowns[cooldown_key] = cooldown;
    }
    AudioStreamPlayer* player = nullptr;
    for (AudioStreamPlayer* p : _players) {
        if (!p->is_playing()) {
            player = p;
            break;
        }
    }
    if (player == nullptr) {
        if (!priority) return false;
        // With every player busy, a priority sound cuts off the first one, whatever it is playing.
        player = _players[0];
        player->stop();
    }
    player->set_stream(GameSounds::get(sound));
    player->set_volume_db(volume_db);
    player->play();
    if (!player->is_playing()) return false;  // the sound file is missing
    ++_play_count;
    effect_played.emit(id);
    return true;
}

void WorldAudio::_on_tension() {
    _start("tension", "sfx_tension", TENSION_DB, false, TENSION_INTERVAL, "tension");
}

void WorldAudio::_on_launched() {
    // Each sound needs its own player; with one free, release gets it and flight is dropped.
    _start("release", "sfx_release", RELEASE_DB, false, 0.0, {});
    _start("flight", "sfx_flight", FLIGHT_DB, false, 0.0, {});
}

// Hits and breaks share the material's key, so either one holds back the other during the
// interval, while other materials stay unaffected.
void WorldAudio::_on_material_hit(const std::string& material_id) {
    _start(material_id, sound_for_material(material_id), MATERIAL_HIT_DB, false, MATERIAL_INTERVAL,
           material_id);
}

void WorldAudio::_on_material_destroyed(const std::string& material_id) {
    _start(material_id, sound_for_material(material_id), MATERIAL_BREAK_DB, false, MATERIAL_INTERVAL,
           material_id);
}

void WorldAudio::_on_impact(double intensity) {
    // Impacts have priority and could otherwise cut off the victory sound.
    if (_victory_played) return;
    // NaN and infinities count as 0. An intensity of 0.5 gives -17 + 5 * 0.5 = -14.5 dB.
    const double t = std::clamp(std::isfinite(intensity) ? intensity : 0.0, 0.0, 1.0);
    _start("impact", "sfx_impact", IMPACT_SOFT_DB + (IMPACT_STRONG_DB - IMPACT_SOFT_DB) * t, true,
           IMPACT_INTERVAL, "impact");
}

void WorldAudio::play_victory() {
    if (_victory_played) return;
    // The flag is set only once playback has started, so a call refused on a muted bus can be
    // repeated.
    if (_start("victory", "sfx_victory", VICTORY_DB, true, 0.0, {})) _victory_played = true;
}

}  // namespace khv::game
