#include "game/audio/background_music.h"

#include <algorithm>
#include <cmath>

#include "game/audio/game_sounds.h"
#include "platform/audio/audio_server.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/tween.h"

namespace khv::game {

using platform::AudioServer;

BackgroundMusic::BackgroundMusic() : AudioStreamPlayer("BackgroundMusic") {
    set_stream(GameSounds::music());
    set_bus(AudioServer::MUSIC_BUS);
    set_volume_db(DEFAULT_VOLUME_DB);
}

void BackgroundMusic::set_fade_in_seconds(double seconds) {
    if (!std::isfinite(seconds)) return;
    _fade_in_seconds = std::clamp(std::round(seconds * 10.0) / 10.0, 0.1, 10.0);
}

void BackgroundMusic::_enter_tree() {
    AudioStreamPlayer::_enter_tree();
    // Re-entering in the middle of a fade keeps the volume it was fading to, not the quiet one reached.
    if (!_fading) _target_linear = volume_linear();
    set_volume_linear(0.0);
    _fade_elapsed = 0.0;
    _fading = true;
    play();
    _update_suspension();
}

void BackgroundMusic::_process(double delta) {
    AudioStreamPlayer::_process(delta);
    if (!_fading || _suspended) return;
    _fade_elapsed += delta;
    // Within a microsecond of the end is the end: frame times do not add up exactly.
    const double t = _fade_elapsed >= _fade_in_seconds - 1e-6 ? 1.0 : _fade_elapsed / _fade_in_seconds;
    set_volume_linear(_target_linear *
                      platform::ease(t, platform::TransitionType::SINE, platform::EaseType::IN_OUT));
    if (t >= 1.0) _fading = false;
}

void BackgroundMusic::_notification(int what) {
    AudioStreamPlayer::_notification(what);
    switch (what) {
        case platform::NOTIFICATION_APPLICATION_FOCUS_IN:
        case platform::NOTIFICATION_APPLICATION_FOCUS_OUT:
            _focused = what == platform::NOTIFICATION_APPLICATION_FOCUS_IN;
            _update_suspension();
            break;
        case platform::NOTIFICATION_PAUSED:
        case platform::NOTIFICATION_UNPAUSED:
            // The pause is looked at once the frame that changed it is over.
            platform::call_deferred(this, [this] { _update_suspension(); });
            break;
        default:
            break;
    }
}

void BackgroundMusic::_update_suspension() {
    if (!is_inside_tree()) return;
    _suspended = !_focused || !can_process();
    set_stream_paused(_suspended);
}

}  // namespace khv::game
