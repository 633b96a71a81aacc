/*
 * A view of a physics object that answers even when there is little behind it. Placement comes
 * from any collision object, motion and contacts only from a rigid body, and step data from the
 * object's world. Whatever is absent reads as zero or empty, and setters and impulses then do
 * nothing.
 */
#include "platform/physics/physics_body_state.h"

#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace khv::platform {

namespace {
// A static, so that contacts() can return a reference that outlives the call.
const std::vector<PhysicsContact>& none() {
    static const std::vector<PhysicsContact> empty;
    return empty;
}
}  // namespace

// The kind flag is tested before the static_cast, so `_rigid` is null for other objects and for a
// null `object`.
PhysicsBodyState::PhysicsBodyState(CollisionObject* object)
    : _object(object),
      _rigid(object != nullptr && object->is_kind(Node::KIND_RIGID_BODY) ? static_cast<RigidBody*>(object)
                                                                         : nullptr) {}

Vec2 PhysicsBodyState::position() const { return _object ? _object->global_position() : Vec2{}; }
float PhysicsBodyState::rotation() const { return _object ? _object->global_rotation() : 0.0f; }
Transform2D PhysicsBodyState::transform() const {
    return _object ? _object->global_transform() : Transform2D{};
}

Vec2 PhysicsBodyState::linear_velocity() const { return _rigid ? _rigid->linear_velocity() : Vec2{}; }
void PhysicsBodyState::set_linear_velocity(Vec2 velocity) {
    if (_rigid) _rigid->set_linear_velocity(velocity);
}
float PhysicsBodyState::angular_velocity() const { return _rigid ? _rigid->angular_velocity() : 0.0f; }
void PhysicsBodyState::set_angular_velocity(float radians_per_second) {
    if (_rigid) _rigid->set_angular_velocity(radians_per_second);
}
Vec2 PhysicsBodyState::velocity_at_offset(Vec2 offset) const {
    return _rigid ? _rigid->velocity_at_offset(offset) : Vec2{};
}
// A frozen body answers 0, as if infinitely heavy, and so does anything not rigid; a mass of 4
// gives 0.25.
float PhysicsBodyState::inverse_mass() const {
    return _rigid && !_rigid->is_frozen() ? 1.0f / _rigid->mass() : 0.0f;
}
bool PhysicsBodyState::is_sleeping() const { return _rigid && _rigid->is_sleeping(); }
void PhysicsBodyState::apply_central_impulse(Vec2 impulse) {
    if (_rigid) _rigid->apply_central_impulse(impulse);
}
void PhysicsBodyState::apply_central_force(Vec2 force) {
    if (_rigid) _rigid->apply_central_force(force);
}
const std::vector<PhysicsContact>& PhysicsBodyState::contacts() const {
    return _rigid ? _rigid->contacts() : none();
}
// An object outside a world answers 0, and step_seconds() does likewise.
uint64_t PhysicsBodyState::step() const {
    const PhysicsWorld* w = _object ? _object->world() : nullptr;
    return w ? w->step_count() : 0;
}
double PhysicsBodyState::step_seconds() const {
    const PhysicsWorld* w = _object ? _object->world() : nullptr;
    return w ? w->last_step_seconds() : 0.0;
}

}  // namespace khv::platform
