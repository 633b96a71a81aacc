#pragma once

#include <string>

#include "platform/render/node_2d.h"

namespace khv::game {

class Slingshot;

// The animated hand of the aim lesson: over and over it grabs the cat, pulls it back along a dotted line
// and lets go, until the player starts pulling. A child of the slingshot, drawn in its frame (origin = the
// cat's rest point), in front of the world's bodies. Starts hidden, disabled and not processing.
class AimGestureVisual : public platform::Node2D {
public:
    static constexpr double FIRST_DELAY = 0.7;   // s before the first showing after being enabled
    static constexpr double RETURN_DELAY = 1.4;  // s before showing again after an interruption
    static constexpr double CYCLE_TIME = 3.6;    // s, one demonstration
    static constexpr platform::Vec2 DEMO_PULL{-76.0f, 32.0f};
    static constexpr int DRAW_ORDER = 12;
    static const platform::Color INK;
    static const platform::Color CREAM;

    explicit AimGestureVisual(std::string name = "AimGesture");

    // Ignored when unchanged; otherwise restarts the cycle after FIRST_DELAY, hides, and switches the frame
    // updates with the flag.
    void set_enabled(bool enabled);
    bool is_enabled() const { return _enabled; }
    double visual_time() const { return _visual_time; }
    double delay_left() const { return _delay; }
    bool is_focused() const { return _focused; }

    // Draws the demonstration at time `t` (s) of its cycle, in the slingshot's frame.
    static void paint(platform::Canvas& canvas, double t);

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _notification(int what) override;
    void _draw(platform::Canvas& canvas) override;

private:
    void _hide_and_wait();
    Slingshot* _slingshot() const;

    double _visual_time = 0.0;
    double _delay = FIRST_DELAY;
    bool _enabled = false;
    bool _focused = true;
};

}  // namespace khv::game
