#pragma once

#include <string>

#include "platform/physics/rigid_body.h"

namespace khv::game {

// What the slingshot needs of the body it throws: a rigid body that can take and drop its aiming look, be
// launched at a velocity, and tell how its own flight departs from a plain ballistic arc (a cat whose path
// waves sideways adds that wave to the predicted dots). The slingshot freezes, places and turns the body
// itself through the rigid-body interface.
class SlingshotProjectile : public platform::RigidBody {
public:
    explicit SlingshotProjectile(std::string name = {}) : RigidBody(std::move(name)) {}

    virtual void set_aiming(bool aiming) = 0;
    // Unfreezes the body and throws it at `velocity` (px/s).
    virtual void launch(platform::Vec2 velocity) = 0;
    // Displacement (px) from the ballistic arc after `time` s of flight thrown at `initial_velocity`.
    virtual platform::Vec2 trajectory_offset(double time, platform::Vec2 initial_velocity) const = 0;
};

}  // namespace khv::game
