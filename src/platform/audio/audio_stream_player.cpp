/*
 * Plays a stream by running its own clock and, when a device is available, steering a source on
 * it. _process() advances _position by game time and decides when the sound loops or ends, so the
 * source only follows. _source is 0 while nothing is attached, and the state then goes on without
 * sound. AudioServer calls the attach, detach and gain methods when the output or a bus changes,
 * which is why the player registers on entering the tree.
 */
#include "platform/audio/audio_stream_player.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream_wav.h"
#include "platform/audio/openal_output.h"

namespace khv::platform {

// Turns on the frame updates that drive the playback clock.
AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) { set_process(true); }

AudioStreamPlayer::~AudioStreamPlayer() {
    _detach_output();
    AudioServer::get().unregister_player(this);
}

void AudioStreamPlayer::set_stream(std::shared_ptr<const AudioStreamWav> stream) {
    // Runs before the swap, so the source is destroyed while the old stream is still held.
    stop();
    _stream = std::move(stream);
}

void AudioStreamPlayer::set_volume_db(double db) {
    // Infinities are kept: minus infinity is how set_volume_linear(0) stores silence.
    _volume_db = std::isnan(db) ? 0.0 : db;
    _refresh_gain();
}

void AudioStreamPlayer::set_volume_linear(double linear) { set_volume_db(AudioServer::linear_to_db(linear)); }

double AudioStreamPlayer::volume_linear() const { return AudioServer::db_to_linear(_volume_db); }

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    _pitch_scale = std::isfinite(pitch) ? std::max(pitch, 0.01) : 1.0;
    if (_source != 0)
        if (OpenAlOutput* out = AudioServer::get().output()) out->set_pitch(_source, _pitch_scale);
}

void AudioStreamPlayer::set_bus(std::string bus) {
    _bus = std::move(bus);
    _refresh_gain();
}

double AudioStreamPlayer::stream_length() const { return _stream ? _stream->length() : 0.0; }

void AudioStreamPlayer::play(double from_seconds) {
    if (!_stream || !is_inside_tree()) return;
    const double length = _stream->length();
    // In a sound of 2 seconds, 5 becomes 2.0 and -1 becomes 0; a non-finite start means the
    // beginning.
    _position = std::isfinite(from_seconds) ? std::clamp(from_seconds, 0.0, length) : 0.0;
    _playing = true;
    _tree_paused = !can_process();
    // A player that already has a source restarts on it; otherwise one is created, if the output
    // allows.
    if (_source == 0) {
        _attach_output();
    } else if (OpenAlOutput* out = AudioServer::get().output()) {
        out->start(_source, *_stream, _position, AudioServer::get().effective_gain(_bus, _volume_db),
                   _pitch_scale, _stream->loops());
        // Starting again must not break a hold, so the paused state is applied to the source
        // afresh.
        _sync_hold();
    }
}

void AudioStreamPlayer::stop() {
    _playing = false;
    _position = 0.0;
    _detach_output();
}

void AudioStreamPlayer::seek(double seconds) {
    // Seeking is a restart at the new position; a stopped player ignores it.
    if (_playing) play(seconds);
}

void AudioStreamPlayer::set_stream_paused(bool paused) {
    if (_stream_paused == paused) return;
    _stream_paused = paused;
    _sync_hold();
}

void AudioStreamPlayer::_enter_tree() {
    // Registered before autoplay, so the server already knows the player when it starts.
    AudioServer::get().register_player(this);
    _tree_paused = !can_process();
    if (_autoplay) play();
}

void AudioStreamPlayer::_exit_tree() {
    stop();
    AudioServer::get().unregister_player(this);
}

void AudioStreamPlayer::_process(double delta) {
    if (!_playing || held() || !_stream) return;
    const double length = _stream->length();
    _position += delta * _pitch_scale;
    if (_position < length) return;
    if (_stream->loops() && length > 0.0) {
        // Keeps the overshoot: at length 2.0 a position of 2.3 becomes 0.3. The length check above
        // avoids a division by zero.
        _position = std::fmod(_position, length);
        return;
    }
    // Stops before the signal, so a handler that calls play() is not undone afterwards.
    stop();
    finished.emit();
}

void AudioStreamPlayer::_notification(int what) {
    if (what == NOTIFICATION_PAUSED || what == NOTIFICATION_UNPAUSED) {
        _tree_paused = !can_process();
        _sync_hold();
    }
}

void AudioStreamPlayer::_attach_output() {
    // Safe to call repeatedly: a player that already has a source keeps it. Starting at _position
    // lets a sound join in where its clock stands.
    if (!_playing || !_stream || _source != 0 || _stream->frame_count() == 0) return;
    OpenAlOutput* out = AudioServer::get().output();
    if (out == nullptr) return;
    _source = out->create_source();
    if (_source == 0) return;
    out->start(_source, *_stream, _position, AudioServer::get().effective_gain(_bus, _volume_db),
               _pitch_scale, _stream->loops());
    _sync_hold();
}

void AudioStreamPlayer::_detach_output() {
    if (_source == 0) return;
    // Needs output() to still return the device, so the server calls this before it locks or
    // silences the output.
    if (OpenAlOutput* out = AudioServer::get().output()) out->destroy_source(_source);
    _source = 0;
}

void AudioStreamPlayer::_refresh_gain() {
    if (_source == 0) return;
    if (OpenAlOutput* out = AudioServer::get().output())
        out->set_gain(_source, AudioServer::get().effective_gain(_bus, _volume_db));
}

// Brings the source in line with held(), which is true if either the tree pause or
// set_stream_paused() applies; ending one does not resume while the other lasts.
void AudioStreamPlayer::_sync_hold() {
    if (_source == 0) return;
    OpenAlOutput* out = AudioServer::get().output();
    if (out == nullptr) return;
    if (held())
        out->pause(_source);
    else
        out->resume(_source);
}

}  // namespace khv::platform
