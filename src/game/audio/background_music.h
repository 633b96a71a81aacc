#pragma once

#include "platform/audio/audio_stream_player.h"

namespace khv::game {

// The one music track, on the "Music" bus, faded in whenever it enters the tree. It is held at its
// position (the fade too) while the application is out of focus or while the game's pause stops it,
// and goes on from there when neither holds.
class BackgroundMusic : public platform::AudioStreamPlayer {
public:
    // The track's configured volume.
    static constexpr double DEFAULT_VOLUME_DB = -8.0;

    // The game's track, volume and bus.
    BackgroundMusic();

    // Seconds of the fade-in, 0.1 to 10 in steps of 0.1.
    void set_fade_in_seconds(double seconds);
    double fade_in_seconds() const { return _fade_in_seconds; }

    bool is_fading() const { return _fading; }
    bool is_suspended() const { return _suspended; }
    bool application_focused() const { return _focused; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _notification(int what) override;

private:
    void _update_suspension();

    double _fade_in_seconds = 2.5;
    bool _focused = true;
    bool _fading = false;
    bool _suspended = false;
    double _fade_elapsed = 0.0;
    double _target_linear = 1.0;
};

}  // namespace khv::game
