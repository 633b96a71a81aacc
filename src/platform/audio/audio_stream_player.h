#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/core/signal.h"

namespace khv::platform {

class AudioStreamWav;

// A node that plays one sound at a time on a mixer bus. Playing again restarts; the playback clock is
// game time (frame updates times the pitch), so position, end and `finished` are the same with or
// without a sound card. Under the tree-wide pause a player that may not process holds its position and
// its sound, and goes on when the pause ends; `set_stream_paused` holds it independently of that.
// Leaving the tree stops it.
class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    void set_stream(std::shared_ptr<const AudioStreamWav> stream);
    const std::shared_ptr<const AudioStreamWav>& stream() const { return _stream; }

    // Volume in decibels (0 = as recorded).
    void set_volume_db(double db);
    double volume_db() const { return _volume_db; }
    // Convenience: the volume as a linear gain.
    void set_volume_linear(double linear);
    double volume_linear() const;
    // Playback speed and pitch together; clamped to at least 0.01.
    void set_pitch_scale(double pitch);
    double pitch_scale() const { return _pitch_scale; }
    void set_bus(std::string bus);
    const std::string& bus() const { return _bus; }
    // Starts playing when the player enters the tree.
    void set_autoplay(bool autoplay) { _autoplay = autoplay; }
    bool autoplay() const { return _autoplay; }

    // Plays the stream from `from_seconds` (clamped into the sound), replacing whatever played. Does
    // nothing without a stream or outside the tree.
    void play(double from_seconds = 0.0);
    void stop();
    // Playing also while held by the pause or by `set_stream_paused`.
    bool is_playing() const { return _playing; }
    // Seconds into the stream (at pitch 1); 0 when not playing.
    double get_playback_position() const { return _playing ? _position : 0.0; }
    void seek(double seconds);
    void set_stream_paused(bool paused);
    bool stream_paused() const { return _stream_paused; }
    // Length of the stream in seconds at pitch 1 (0 without one).
    double stream_length() const;
    // Whether this player's sound really reaches a device now.
    bool has_output_source() const { return _source != 0; }

    // A sound that does not loop reached its end.
    Signal<> finished;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _notification(int what) override;

private:
    friend class AudioServer;

    bool held() const { return _stream_paused || _tree_paused; }
    void _attach_output();
    void _detach_output();
    void _refresh_gain();
    void _sync_hold();

    std::shared_ptr<const AudioStreamWav> _stream;
    std::string _bus = "SFX";
    double _volume_db = 0.0;
    double _pitch_scale = 1.0;
    double _position = 0.0;
    bool _autoplay = false;
    bool _playing = false;
    bool _stream_paused = false;
    bool _tree_paused = false;
    uint32_t _source = 0;
};

}  // namespace khv::platform
