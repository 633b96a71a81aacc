#pragma once

#include <cstdint>

namespace khv::platform {

class SceneTree;

// Drives a SceneTree: per rendered frame, the fixed 60 Hz physics steps that the frame's time owes (with
// an accumulator and a cap on catch-up steps), then the frame update, then the end-of-frame flush.
//
// In fixed-step mode every frame is exactly 1/60 s with exactly one physics step, whatever the wall
// clock says, so every run is deterministic (tests, tools, screenshots, simulations).
class MainLoop {
public:
    static constexpr int DEFAULT_MAX_STEPS_PER_FRAME = 8;

    explicit MainLoop(SceneTree& tree) : _tree(tree) {}

    void set_fixed_step(bool fixed) { _fixed_step = fixed; }
    bool fixed_step() const { return _fixed_step; }
    void set_max_steps_per_frame(int steps) { _max_steps = steps < 1 ? 1 : steps; }
    int max_steps_per_frame() const { return _max_steps; }

    // Runs one frame that took `frame_seconds` of wall time (ignored in fixed-step mode, negative
    // times count as 0). Returns the number of physics steps taken.
    int iterate(double frame_seconds);
    // Time owed to physics that did not make a whole step yet, in seconds.
    double accumulator() const { return _accumulator; }

private:
    SceneTree& _tree;
    bool _fixed_step = false;
    int _max_steps = DEFAULT_MAX_STEPS_PER_FRAME;
    double _accumulator = 0.0;
};

}  // namespace khv::platform
