#include "platform/core/main_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"

namespace khv::platform {

int MainLoop::iterate(double frame_seconds) {
    const int steps = _begin(frame_seconds, false);
    end_frame();
    return steps;
}

int MainLoop::begin_frame(double frame_seconds) { return _begin(frame_seconds, true); }

int MainLoop::_begin(double frame_seconds, bool open) {
    constexpr double step = SceneTree::PHYSICS_STEP;
    double frame = _fixed_step ? step : (frame_seconds > 0.0 ? frame_seconds : 0.0);
    const double scale = _tree.time_scale();
    int steps = 0;
    if (_fixed_step) {
        // Counted in steps: a scale of 1 is one step every frame, 0.25 one every fourth, 4 four in each.
        if (scale == 1.0) {
            _accumulator = 0.0;
            steps = 1;
        } else {
            _accumulator += scale;
            steps = static_cast<int>(_accumulator + 1e-9);
            _accumulator = std::max(0.0, _accumulator - steps);
        }
    } else {
        _accumulator += frame * scale;
        // A fast-forward owes several steps in every frame; the cap grows with it.
        const int cap = _max_steps * static_cast<int>(std::ceil(std::max(1.0, scale)));
        // A tiny epsilon keeps 1/60 s frames from missing a step through rounding.
        while (_accumulator + 1e-9 >= step && steps < cap) {
            _accumulator -= step;
            ++steps;
        }
        if (steps == cap && _accumulator >= step) {
            // Behind by more than the cap: drop the debt instead of spiralling.
            _accumulator = 0.0;
        }
        if (_accumulator < 0.0) _accumulator = 0.0;
    }
    // Only the last step overlaps: the ones before it are finished and flushed as usual.
    for (int i = 0; i + 1 < steps; ++i) {
        _tree.physics_step(step);
        _tree.flush_end_of_frame();
    }
    if (steps > 0) {
        if (open) {
            _tree.start_physics_step(step);
        } else {
            _tree.physics_step(step);
        }
    }
    // The frame update runs on the same scaled clock, so what effects time by frames keeps pace with
    // the bodies: a burst of an impact in slow motion fades as slowly as the bodies move.
    _frame = frame * scale;
    _stepped = steps > 0;
    return steps;
}

void MainLoop::end_frame() {
    if (_stepped) {
        _tree.finish_physics_step();
        _tree.flush_end_of_frame();
    }
    _stepped = false;
    _tree.process_frame(_frame);
    _tree.flush_end_of_frame();
}

}  // namespace khv::platform
