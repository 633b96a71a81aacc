/*
 * Keeps the buses and the one sound device, and tells registered players when either changes. A
 * bus change runs refresh_players(), which makes each player fetch its effective_gain() again.
 * Silencing or locking the output makes players give up their sources, and lifting that lets them
 * attach again. Players reach the device through output(), which opens it on demand and returns
 * null while silent or locked.
 */
#include "platform/audio/audio_server.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_stream_player.h"
#include "platform/audio/openal_output.h"
#include "platform/core/environment.h"

namespace khv::platform {

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

AudioServer::AudioServer() {
    _forced_silent = Environment::get("AUDIO") == "none";
    // No player is registered yet, so the refresh inside loops over nothing and does not call
    // get() while the server is still being built.
    reset_buses();
}

AudioServer::~AudioServer() = default;

int AudioServer::get_bus_index(std::string_view name) const {
    for (size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& AudioServer::bus_name(int index) const {
    static const std::string none;
    return index >= 0 && index < bus_count() ? _buses[static_cast<size_t>(index)].name : none;
}

int AudioServer::add_bus(std::string name) {
    if (const int existing = get_bus_index(name); existing >= 0) return existing;
    _buses.push_back(Bus{std::move(name), 1.0, false});
    refresh_players();
    return bus_count() - 1;
}

// Later buses move down by one: after removing index 0 of the default pair, SFX goes from 1 to 0.
// Indices kept from before must be looked up again.
bool AudioServer::remove_bus(std::string_view name) {
    const int index = get_bus_index(name);
    if (index < 0) return false;
    _buses.erase(_buses.begin() + index);
    refresh_players();
    return true;
}

void AudioServer::reset_buses() {
    _buses = {Bus{MUSIC_BUS, 1.0, false}, Bus{SFX_BUS, 1.0, false}};
    refresh_players();
}

void AudioServer::set_bus_volume_linear(int index, double volume) {
    if (index < 0 || index >= bus_count()) return;
    if (!std::isfinite(volume)) volume = 1.0;
    _buses[static_cast<size_t>(index)].volume = std::clamp(volume, 0.0, 1.0);
    refresh_players();
}

double AudioServer::bus_volume_linear(int index) const {
    return index >= 0 && index < bus_count() ? _buses[static_cast<size_t>(index)].volume : 1.0;
}

void AudioServer::set_bus_mute(int index, bool muted) {
    if (index < 0 || index >= bus_count()) return;
    _buses[static_cast<size_t>(index)].muted = muted;
    refresh_players();
}

bool AudioServer::is_bus_muted(int index) const {
    return index >= 0 && index < bus_count() && _buses[static_cast<size_t>(index)].muted;
}

void AudioServer::set_forced_silent(bool silent) {
    if (_forced_silent == silent) return;
    // The flag is set only after the players detach, since output() returns null under it and they
    // need the device to destroy their sources. The loop runs over a copy, so a change to the list
    // would not upset it.
    if (silent) {
        // Players drop their sources first, while the context that owns them still exists.
        for (AudioStreamPlayer* p : std::vector<AudioStreamPlayer*>(_players)) p->_detach_output();
        _forced_silent = true;
        _output.reset();
        // Lets output() try to open a device again once the silence is lifted.
        _output_tried = false;
    } else {
        // Cleared first, because attaching goes through output().
        _forced_silent = false;
        for (AudioStreamPlayer* p : std::vector<AudioStreamPlayer*>(_players)) p->_attach_output();
    }
}

void AudioServer::set_output_unlocked(bool unlocked) {
    if (_unlocked == unlocked) return;
    // Locking detaches before the flag changes, while output() still hands out the device.
    if (!unlocked)
        for (AudioStreamPlayer* p : std::vector<AudioStreamPlayer*>(_players)) p->_detach_output();
    _unlocked = unlocked;
    // Sounds that started while locked join in at the point they have reached.
    if (unlocked)
        for (AudioStreamPlayer* p : std::vector<AudioStreamPlayer*>(_players)) p->_attach_output();
}

bool AudioServer::has_output() { return output() != nullptr; }

OpenAlOutput* AudioServer::output() {
    if (_forced_silent || !_unlocked) return nullptr;
    // One attempt only: a failed open leaves _output null and is not repeated on each call. Forced
    // silence resets this.
    if (!_output_tried) {
        _output_tried = true;
        auto out = std::make_unique<OpenAlOutput>();
        if (out->open()) _output = std::move(out);
    }
    return _output.get();
}

double AudioServer::effective_gain(std::string_view bus, double volume_db) const {
    const int index = get_bus_index(bus);
    if (index >= 0 && is_bus_muted(index)) return 0.0;
    // For example -20 dB on a bus at 0.5 gives 0.1 * 0.5 = 0.05. An unknown bus counts as 1.
    return db_to_linear(volume_db) * (index >= 0 ? bus_volume_linear(index) : 1.0);
}

double AudioServer::db_to_linear(double db) {
    // Minus infinity is silence; plus infinity and NaN fall back to a gain of 1.
    if (!std::isfinite(db)) return db < 0 ? 0.0 : 1.0;
    return std::pow(10.0, db / 20.0);
}

double AudioServer::linear_to_db(double linear) {
    // Written as a negation so that NaN lands here as well as zero and negative gains.
    // db_to_linear() turns the result back into 0.
    if (!(linear > 0.0)) return -INFINITY;
    return 20.0 * std::log10(linear);
}

void AudioServer::register_player(AudioStreamPlayer* player) {
    if (std::find(_players.begin(), _players.end(), player) == _players.end()) _players.push_back(player);
}

void AudioServer::unregister_player(AudioStreamPlayer* player) { std::erase(_players, player); }

void AudioServer::refresh_players() {
    // Walks the list itself, not a copy, so _refresh_gain() must not register or unregister
    // players.
    for (AudioStreamPlayer* p : _players) p->_refresh_gain();
}

}  // namespace khv::platform
