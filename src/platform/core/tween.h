#pragma once

#include <functional>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {

enum class TransitionType { LINEAR, SINE, QUAD };
enum class EaseType { IN, OUT, IN_OUT, OUT_IN };

// The eased fraction for a linear fraction t in [0, 1].
double ease(double t, TransitionType transition, EaseType ease_type);

// Property animation over frame time. Steps run one after another; `join()` makes the next track run
// alongside the previous one in the same step. Setters are plain callables, so any property of any
// object can be animated; the tween holds no reference to what it animates, so an owner that may die
// first should own the tween (make it its child). Nothing happens until play(); the tween follows the
// tree's pause like any node.
class Tween : public Node {
public:
    explicit Tween(std::string name = "Tween");

    // Animates from `from` to `to` over `seconds`, calling `setter` every frame (and once with `to` at the
    // end).
    Tween& add_property(std::function<void(double)> setter, double from, double to, double seconds,
                        TransitionType transition = TransitionType::LINEAR,
                        EaseType ease_type = EaseType::IN_OUT);
    Tween& add_property(std::function<void(Vec2)> setter, Vec2 from, Vec2 to, double seconds,
                        TransitionType transition = TransitionType::LINEAR,
                        EaseType ease_type = EaseType::IN_OUT);
    Tween& add_property(std::function<void(Color)> setter, Color from, Color to, double seconds,
                        TransitionType transition = TransitionType::LINEAR,
                        EaseType ease_type = EaseType::IN_OUT);
    // A pause of `seconds` in the sequence.
    Tween& add_interval(double seconds);
    // A call at this point of the sequence.
    Tween& add_callback(std::function<void()> callback);
    // The next track added joins the last step instead of starting a new one.
    Tween& join();
    // Free the tween once it finished (default: keep it).
    Tween& set_free_on_finish(bool free) {
        _free_on_finish = free;
        return *this;
    }

    void play();
    void pause();
    // Stops and rewinds to the start; play() runs it again from the beginning.
    void stop();
    bool is_running() const { return _running; }
    bool is_finished() const { return _finished; }
    // Seconds since the start of the sequence.
    double elapsed() const { return _elapsed; }
    double total_duration() const;

    Signal<> finished;

protected:
    void _process(double delta) override;

private:
    struct Track {
        std::function<void(double)> apply;  // takes the eased fraction
        double seconds = 0.0;
        TransitionType transition = TransitionType::LINEAR;
        EaseType ease_type = EaseType::IN_OUT;
        std::function<void()> callback;
        bool done = false;
    };
    struct Step {
        std::vector<Track> tracks;
        double duration() const;
    };
    Tween& add_track(Track track);
    // A track that calls `apply` with the eased fraction of its time.
    Tween& add_eased(std::function<void(double)> apply, double seconds, TransitionType transition,
                     EaseType ease_type);
    void apply_until(double time);

    std::vector<Step> _steps;
    bool _join_next = false;
    bool _running = false;
    bool _finished = false;
    bool _free_on_finish = false;
    double _elapsed = 0.0;
};

}  // namespace khv::platform
