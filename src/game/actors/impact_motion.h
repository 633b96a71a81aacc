#pragma once

#include <cstdint>

#include "platform/math/vec2.h"

namespace khv::platform {
class PhysicsBodyState;
}

namespace khv::game {

// Remembers the velocity a body had before the current physics step, so the impact rule can judge a contact
// by the motion that led to it as well as by what the solver left.
class ImpactMotion {
public:
    // At the start of each of the owner's force-integration steps: a new step moves the captured velocities
    // into the previous ones first.
    void capture(const platform::PhysicsBodyState& state);
    // The velocity (px/s) of the owner's point at `offset` (world px from its origin) before the physics step
    // numbered `step`: the previous capture when this step has already been captured, else the last one.
    platform::Vec2 velocity_before_step(platform::Vec2 offset, uint64_t step) const;
    // Sets both pairs and forgets the step, so the next capture turns these into the before-step velocities.
    void seed(platform::Vec2 velocity, float spin);

    int64_t step_mark() const { return _step_mark; }
    platform::Vec2 linear() const { return _linear; }
    float angular() const { return _angular; }
    platform::Vec2 previous_linear() const { return _previous_linear; }
    float previous_angular() const { return _previous_angular; }

    // The velocity of a point at `offset` on a body moving at `linear` and turning at `angular` (rad/s, from
    // +x toward +y).
    static platform::Vec2 point_velocity(platform::Vec2 linear, float angular, platform::Vec2 offset) {
        return linear + platform::Vec2{-angular * offset.y, angular * offset.x};
    }

private:
    int64_t _step_mark = -1;
    platform::Vec2 _linear;
    float _angular = 0.0f;
    platform::Vec2 _previous_linear;
    float _previous_angular = 0.0f;
};

}  // namespace khv::game
