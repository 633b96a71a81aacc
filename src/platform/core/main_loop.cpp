#include "platform/core/main_loop.h"

#include "platform/core/scene_tree.h"

namespace khv::platform {

int MainLoop::iterate(double frame_seconds) {
    constexpr double step = SceneTree::PHYSICS_STEP;
    double frame = _fixed_step ? step : (frame_seconds > 0.0 ? frame_seconds : 0.0);
    int steps = 0;
    if (_fixed_step) {
        _accumulator = 0.0;
        steps = 1;
    } else {
        _accumulator += frame;
        // A tiny epsilon keeps 1/60 s frames from missing a step through rounding.
        while (_accumulator + 1e-9 >= step && steps < _max_steps) {
            _accumulator -= step;
            ++steps;
        }
        if (steps == _max_steps && _accumulator >= step) {
            // Behind by more than the cap: drop the debt instead of spiralling.
            _accumulator = 0.0;
        }
        if (_accumulator < 0.0) _accumulator = 0.0;
    }
    for (int i = 0; i < steps; ++i) {
        _tree.physics_step(step);
        _tree.flush_end_of_frame();
    }
    _tree.process_frame(frame);
    _tree.flush_end_of_frame();
    return steps;
}

}  // namespace khv::platform
