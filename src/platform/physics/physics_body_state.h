#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/physics/physics_contact.h"

namespace khv::platform {

class CollisionObject;
class RigidBody;

// A view of one body's physics state: what its force-integration step reads and changes, and what a body
// may read of another. Static bodies and areas have zero velocity and no contacts. Units: px, px/s, rad/s,
// kg, kg·px/s.
class PhysicsBodyState {
public:
    explicit PhysicsBodyState(CollisionObject* object);

    CollisionObject* object() const { return _object; }
    RigidBody* rigid_body() const { return _rigid; }

    Vec2 position() const;
    float rotation() const;
    Transform2D transform() const;
    Vec2 linear_velocity() const;
    void set_linear_velocity(Vec2 velocity);
    float angular_velocity() const;
    void set_angular_velocity(float radians_per_second);
    // The velocity of the point at `offset` from the body's position (world px).
    Vec2 velocity_at_offset(Vec2 offset) const;
    float inverse_mass() const;
    bool is_sleeping() const;
    void apply_central_impulse(Vec2 impulse);
    void apply_central_force(Vec2 force);

    int contact_count() const { return static_cast<int>(contacts().size()); }
    const std::vector<PhysicsContact>& contacts() const;

    // The world's physics-step counter (how many steps the world has taken) and the step length.
    uint64_t step() const;
    double step_seconds() const;

private:
    CollisionObject* _object;
    RigidBody* _rigid;
};

}  // namespace khv::platform
