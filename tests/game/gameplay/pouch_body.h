#pragma once

// A stand-in for the slingshot's cat in gameplay tests: a round body that remembers what it was asked.

#include <functional>
#include <vector>

#include "game/actors/slingshot_projectile.h"
#include "platform/physics/collision_shape.h"

namespace khv::game::testing {

using platform::Vec2;

// A round body that remembers what the slingshot asked of it.
class PouchBody : public SlingshotProjectile {
public:
    PouchBody() : SlingshotProjectile("Cat") { set_shape(platform::CollisionShape::circle(23.0f)); }

    void set_aiming(bool aiming) override { aiming_now = aiming; }
    void launch(Vec2 velocity) override {
        set_frozen(false);
        set_linear_velocity(velocity);
        launches.push_back(velocity);
    }
    Vec2 trajectory_offset(double time, Vec2 initial_velocity) const override {
        return wave ? wave(time, initial_velocity) : Vec2{};
    }

    bool aiming_now = false;
    std::vector<Vec2> launches;
    std::function<Vec2(double, Vec2)> wave;
};

}  // namespace khv::game::testing
