#pragma once

#include <cstdint>

namespace khv::platform {

class SceneTree;

// Drives a SceneTree: per rendered frame, the fixed 60 Hz physics steps that the frame's time owes (with
// an accumulator and a cap on catch-up steps), then the frame update, then the end-of-frame flush.
//
// In fixed-step mode every frame is exactly 1/60 s with exactly one physics step, whatever the wall
// clock says, so every run is deterministic (tests, tools, screenshots, simulations).
//
// The tree's time scale multiplies the time a frame owes the physics and gives the frame update
// (slow motion, fast-forward); in fixed-step mode the physics counts it in whole steps, so a scaled run
// stays deterministic too.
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
    // The same frame in two halves, for a loop that draws while the physics world solves: begin_frame
    // runs the physics steps the frame owes and leaves the last one open (SceneTree::start_physics_step),
    // end_frame finishes it and runs the rest of the frame. In between the caller may only read the
    // tree, e.g. build the frame's mesh, which then shows the world as it was before that step. Gives
    // the same results as iterate. Returns the number of physics steps.
    int begin_frame(double frame_seconds);
    void end_frame();
    // Time owed to physics that did not make a whole step yet: seconds, or in fixed-step mode under a
    // time scale other than 1, the fraction of a step.
    double accumulator() const { return _accumulator; }

private:
    int _begin(double frame_seconds, bool open);

    SceneTree& _tree;
    bool _fixed_step = false;
    int _max_steps = DEFAULT_MAX_STEPS_PER_FRAME;
    double _accumulator = 0.0;
    double _frame = 0.0;    // the frame begun, in seconds
    bool _stepped = false;  // ... and whether it took a physics step
};

}  // namespace khv::platform
