/*
 * Builds a list of steps holding tracks, then plays it against one clock. The add methods end in
 * add_track(), and typed values are wrapped in closures so that a track needs just a fraction.
 * Once play() turns processing on, _process() advances _elapsed and apply_until() walks the steps
 * from the first, skipping tracks marked done. Those marks and _elapsed are the playback position,
 * so stop() clears both for a replay.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace khv::platform {

namespace {

double ease_in(double t, TransitionType transition) {
    switch (transition) {
        case TransitionType::LINEAR:
            return t;
        case TransitionType::SINE:
            return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case TransitionType::QUAD:
            return t * t;
    }
    return t;
}

}  // namespace

double ease(double t, TransitionType transition, EaseType ease_type) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease_type) {
        case EaseType::IN:
            return ease_in(t, transition);
        // Runs the curve backwards and upside down, so QUAD starts fast: t = 0.25 gives 1 - 0.75 *
        // 0.75 = 0.4375.
        case EaseType::OUT:
            return 1.0 - ease_in(1.0 - t, transition);
        // Two half-size curves meeting at 0.5: QUAD gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
        // OUT_IN swaps the halves and gives 0.375 and 0.625.
        case EaseType::IN_OUT:
            return t < 0.5 ? 0.5 * ease_in(2.0 * t, transition)
                           : 1.0 - 0.5 * ease_in(2.0 - 2.0 * t, transition);
        case EaseType::OUT_IN:
            return t < 0.5 ? 0.5 * (1.0 - ease_in(1.0 - 2.0 * t, transition))
                           : 0.5 + 0.5 * ease_in(2.0 * t - 1.0, transition);
    }
    return t;
}

Tween::Tween(std::string name) : Node(std::move(name)) {}

Tween& Tween::add_track(Track track) {
    // With no step to join yet, join() has no effect and the track opens the first step. The
    // request is cleared either way, so it covers one track.
    if (_join_next && !_steps.empty()) {
        _steps.back().tracks.push_back(std::move(track));
    } else {
        _steps.push_back(Step{{std::move(track)}});
    }
    _join_next = false;
    return *this;
}

Tween& Tween::add_eased(std::function<void(double)> apply, double seconds, TransitionType transition,
                        EaseType ease_type) {
    Track t;
    t.apply = std::move(apply);
    t.seconds = std::max(0.0, seconds);
    t.transition = transition;
    t.ease_type = ease_type;
    return add_track(std::move(t));
}

Tween& Tween::add_property(std::function<void(double)> setter, double from, double to, double seconds,
                           TransitionType transition, EaseType ease_type) {
    return add_eased([setter = std::move(setter), from, to](double f) { setter(from + (to - from) * f); },
                     seconds, transition, ease_type);
}

Tween& Tween::add_property(std::function<void(Vec2)> setter, Vec2 from, Vec2 to, double seconds,
                           TransitionType transition, EaseType ease_type) {
    return add_eased(
        [setter = std::move(setter), from, to](double f) { setter(from.lerp(to, static_cast<float>(f))); },
        seconds, transition, ease_type);
}

Tween& Tween::add_property(std::function<void(Color)> setter, Color from, Color to, double seconds,
                           TransitionType transition, EaseType ease_type) {
    return add_eased(
        [setter = std::move(setter), from, to](double f) { setter(from.lerp(to, static_cast<float>(f))); },
        seconds, transition, ease_type);
}

Tween& Tween::add_interval(double seconds) {
    Track t;
    t.seconds = std::max(0.0, seconds);
    return add_track(std::move(t));
}

// The track keeps its zero length, so a step of callbacks alone takes no time and the next step
// can begin in the same frame.
Tween& Tween::add_callback(std::function<void()> callback) {
    Track t;
    t.callback = std::move(callback);
    return add_track(std::move(t));
}

Tween& Tween::join() {
    _join_next = true;
    return *this;
}

double Tween::Step::duration() const {
    double d = 0.0;
    for (const Track& t : tracks) d = std::max(d, t.seconds);
    return d;
}

double Tween::total_duration() const {
    double d = 0.0;
    for (const Step& s : _steps) d += s.duration();
    return d;
}

// After a pause this goes on from _elapsed; only a finished tween is rewound first.
void Tween::play() {
    if (_finished) stop();
    _running = true;
    set_process(true);
}

void Tween::pause() {
    _running = false;
    set_process(false);
}

void Tween::stop() {
    pause();
    _finished = false;
    _elapsed = 0.0;
    for (Step& s : _steps)
        for (Track& t : s.tracks) t.done = false;
}

void Tween::_process(double delta) {
    if (!_running) return;
    _elapsed += delta;
    WeakRef<Tween> self(this);
    apply_until(_elapsed);
    if (!self || !_running) return;  // a callback freed, paused or stopped us
    if (_elapsed >= total_duration()) {
        // State is settled before the signal goes out, so a handler calling play() finds _finished
        // set and restarts from zero.
        _running = false;
        _finished = true;
        set_process(false);
        finished.emit();
        if (self && _free_on_finish) queue_free();
    }
}

void Tween::apply_until(double time) {
    WeakRef<Tween> self(this);
    double step_start = 0.0;
    for (size_t si = 0; si < _steps.size(); ++si) {
        const double step_duration = _steps[si].duration();
        // A long frame can cross several steps: with two 1 s steps and time 1.5, the first gets
        // its end value and the second runs at local 0.5.
        if (time < step_start) break;
        const double local = time - step_start;
        for (size_t ti = 0; ti < _steps[si].tracks.size(); ++ti) {
            Track& track = _steps[si].tracks[ti];
            if (track.done) continue;
            if (track.callback) {
                // Marked before the call, so a stop() inside the callback can clear the mark and
                // it stays cleared. The copy keeps the function alive if the callback adds tracks
                // and the vectors reallocate.
                track.done = true;
                auto callback = track.callback;  // may modify the tween
                callback();
                if (!self || !_running) return;
                continue;
            }
            if (!track.apply) {
                if (local >= track.seconds) track.done = true;
                continue;
            }
            // A zero-length track would divide by zero, so it jumps to its end; 0.5 s into a 2 s
            // track gives 0.25.
            const double linear = track.seconds > 0.0 ? std::min(1.0, local / track.seconds) : 1.0;
            track.apply(linear >= 1.0 ? 1.0 : ease(linear, track.transition, track.ease_type));
            if (linear >= 1.0) track.done = true;
        }
        step_start += step_duration;
    }
}

}  // namespace khv::platform
