/*
 * Keeps two velocity captures, because a neighbour may ask for the before-step velocity either
 * before or after this body's own turn in the step.
 */
#include "game/actors/impact_motion.h"

#include "platform/physics/physics_body_state.h"

namespace khv::game {

void ImpactMotion::capture(const platform::PhysicsBodyState& state) {
    const auto step = static_cast<int64_t>(state.step());
    // Captures of 300 in step 10 and 40 in step 11 leave 300 as previous; a repeated capture in
    // step 11 keeps it.
    if (step != _step_mark) {
        _previous_linear = _linear;
        _previous_angular = _angular;
        _step_mark = step;
    }
    _linear = state.linear_velocity();
    _angular = state.angular_velocity();
}

platform::Vec2 ImpactMotion::velocity_before_step(platform::Vec2 offset, uint64_t step) const {
    if (_step_mark == static_cast<int64_t>(step))
        return point_velocity(_previous_linear, _previous_angular, offset);
    return point_velocity(_linear, _angular, offset);
}

void ImpactMotion::seed(platform::Vec2 velocity, float spin) {
    _linear = _previous_linear = velocity;
    _angular = _previous_angular = spin;
    _step_mark = -1;
}

}  // namespace khv::game
