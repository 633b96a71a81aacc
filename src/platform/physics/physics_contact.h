#pragma once

#include "platform/core/object.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class CollisionObject;
class PhysicsWorld;

// One contact point of one physics step, as the body that receives it sees it. Positions are world px,
// velocities px/s, the impulse kg·px/s (so impulse / mass is a speed change in px/s).
struct PhysicsContact {
    ObjectId collider_id = 0;  // the other body
    Vec2 local_position;       // the contact point on this body's surface
    Vec2 collider_position;    // the contact point on the other body's surface
    Vec2 normal;               // unit, pointing from this body toward the other
    Vec2 impulse;              // the impulse the solver gave this body at this point during the step
    Vec2 local_velocity;       // this body's velocity at its point, before the step was solved
    Vec2 collider_velocity;    // the other body's velocity at its point, before the step was solved

    // The other body, or nullptr once it is gone.
    CollisionObject* collider() const;

private:
    friend class PhysicsWorld;
    // The other body as the world recorded it (it may be gone since): spares collider() a type check.
    CollisionObject* _collider = nullptr;
};

}  // namespace khv::platform
