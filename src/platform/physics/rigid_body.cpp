/*
 * Keeps a rigid body's settings and motion in its own fields and mirrors them into a Box2D body
 * while one exists. Setters that Box2D must know of store the value, then wait for any solve under
 * way before passing it on. Entering the world pushes the stored state into the new Box2D body,
 * and leaving it reads velocities and sleep back. Changes of mass, shape, fixed rotation or type
 * go through one routine that puts the set mass back over what Box2D derives from the shapes.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/box2d_units.h"
#include "platform/physics/physics_body_state.h"
#include "platform/physics/physics_world.h"

namespace khv::platform {

using namespace box2d_units;

namespace {

// One shared empty list lets contacts() return a reference even when it has nothing current to
// show.
const std::vector<PhysicsContact>& no_contacts() {
    static const std::vector<PhysicsContact> empty;
    return empty;
}

b2BodyType to_b2(CollisionObject::Type type) {
    switch (type) {
        case CollisionObject::Type::STATIC:
            return b2_staticBody;
        case CollisionObject::Type::KINEMATIC:
            return b2_kinematicBody;
        case CollisionObject::Type::DYNAMIC:
            return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

}  // namespace

RigidBody::RigidBody(std::string name) : CollisionObject(std::move(name)) { _add_kind(KIND_RIGID_BODY); }

RigidBody::~RigidBody() { _remove_kind(KIND_RIGID_BODY); }

CollisionObject::Type RigidBody::body_type() const {
    if (!_frozen) return Type::DYNAMIC;
    return _freeze_mode == FreezeMode::STATIC ? Type::STATIC : Type::KINEMATIC;
}

void RigidBody::set_mass(float kg) {
    // The negated comparison also turns away NaN; a refused value leaves the old mass, so later
    // divisions by it stay finite.
    if (!(kg > 0.0f) || !std::isfinite(kg)) return;
    _mass = kg;
    _apply_mass();
}

Vec2 RigidBody::linear_velocity() const {
    if (_body == nullptr) return _linear_velocity;
    _await_world();
    return pixels(_body->GetLinearVelocity());
}

void RigidBody::set_linear_velocity(Vec2 velocity) {
    _linear_velocity = velocity;
    if (_body == nullptr) return;
    _await_world();
    _body->SetLinearVelocity(metres(velocity));
}

float RigidBody::angular_velocity() const {
    if (_body == nullptr) return _angular_velocity;
    _await_world();
    return _body->GetAngularVelocity();
}

void RigidBody::set_angular_velocity(float radians_per_second) {
    _angular_velocity = radians_per_second;
    if (_body == nullptr) return;
    _await_world();
    _body->SetAngularVelocity(radians_per_second);
}

// Adds the turn's share, w × offset: at 2 rad/s an offset of (10, 0) adds (0, 20) px/s.
Vec2 RigidBody::velocity_at_offset(Vec2 offset) const {
    const float w = angular_velocity();
    return linear_velocity() + Vec2{-w * offset.y, w * offset.x};
}

void RigidBody::apply_central_impulse(Vec2 impulse) {
    if (_frozen) return;
    if (_body) {
        _await_world();
        _body->ApplyLinearImpulseToCenter(metres(impulse), true);
    } else {
        // Without a Box2D body the speed change goes into the stored velocity: 10 kg·px/s on 2 kg
        // adds 5 px/s.
        _linear_velocity += impulse / _mass;
    }
}

// Box2D clears forces after each step, so a lasting push must be applied again every step; without
// a body the force is dropped.
void RigidBody::apply_central_force(Vec2 force) {
    if (_frozen || _body == nullptr) return;
    _await_world();
    _body->ApplyForceToCenter(metres(force), true);
}

void RigidBody::set_frozen(bool frozen) {
    if (_frozen == frozen) return;
    _frozen = frozen;
    _apply_type();
}

void RigidBody::set_freeze_mode(FreezeMode mode) {
    if (_freeze_mode == mode) return;
    _freeze_mode = mode;
    if (_frozen) _apply_type();
}

bool RigidBody::is_sleeping() const {
    if (_body == nullptr) return _sleeping;
    _await_world();
    return _body->GetType() != b2_staticBody && !_body->IsAwake();
}

void RigidBody::set_sleeping(bool sleeping) {
    _sleeping = sleeping;
    if (_body == nullptr) return;
    _await_world();
    if (_body->GetType() != b2_staticBody) _body->SetAwake(!sleeping);
}

void RigidBody::set_can_sleep(bool can) {
    _can_sleep = can;
    if (_body == nullptr) return;
    _await_world();
    _body->SetSleepingAllowed(can);
}

void RigidBody::set_linear_damp(float damp) {
    // Negative damping becomes 0, and so does NaN, because std::max keeps its first argument when
    // the comparison fails.
    _linear_damp = std::max(0.0f, damp);
    if (_body == nullptr) return;
    _await_world();
    _body->SetLinearDamping(_linear_damp);
}

void RigidBody::set_angular_damp(float damp) {
    _angular_damp = std::max(0.0f, damp);
    if (_body == nullptr) return;
    _await_world();
    _body->SetAngularDamping(_angular_damp);
}

void RigidBody::set_gravity_scale(float scale) {
    _gravity_scale = scale;
    if (_body == nullptr) return;
    _await_world();
    _body->SetGravityScale(scale);
}

void RigidBody::set_continuous(bool on) {
    _continuous = on;
    if (_body == nullptr) return;
    _await_world();
    _body->SetBullet(on);
}

void RigidBody::set_fixed_rotation(bool fixed) {
    _fixed_rotation = fixed;
    if (_body) {
        _await_world();
        _body->SetFixedRotation(fixed);
        // Changing the flag makes Box2D recompute the mass from the shapes, which would lose the
        // set mass.
        _apply_mass();
    }
}

void RigidBody::set_max_contacts_reported(int count) {
    // The contact listener reads the cap during a solve, so it may not change under one.
    _await_world();
    _max_contacts = std::max(0, count);
    _report_cap = _max_contacts;
    if (_max_contacts == 0) _contacts.clear();
}

const std::vector<PhysicsContact>& RigidBody::contacts() const {
    const PhysicsWorld* w = world();
    // A list from an earlier step is hidden rather than cleared: contacts stamped with step 7 read
    // as empty once the count is 8.
    if (w == nullptr || _contacts_step != w->step_count()) return no_contacts();
    return _contacts;
}

PhysicsBodyState RigidBody::physics_state() { return PhysicsBodyState(this); }

// The order matters: fixing rotation zeroes the spin and resets the mass, so velocities follow
// both. Sleep comes last, since a nonzero velocity wakes the body.
void RigidBody::_body_created() {
    _await_world();
    _body->SetLinearDamping(_linear_damp);
    _body->SetAngularDamping(_angular_damp);
    _body->SetGravityScale(_gravity_scale);
    _body->SetBullet(_continuous);
    _body->SetSleepingAllowed(_can_sleep);
    _body->SetFixedRotation(_fixed_rotation);
    _apply_mass();
    _body->SetLinearVelocity(metres(_linear_velocity));
    _body->SetAngularVelocity(_angular_velocity);
    if (_body->GetType() != b2_staticBody) _body->SetAwake(!_sleeping);
}

void RigidBody::_body_leaving() {
    _await_world();
    _linear_velocity = pixels(_body->GetLinearVelocity());
    _angular_velocity = _body->GetAngularVelocity();
    _sleeping = is_sleeping();
}

void RigidBody::_shapes_changed() { _apply_mass(); }

void RigidBody::_apply_type() {
    if (_body == nullptr) return;
    _await_world();
    const b2BodyType type = to_b2(body_type());
    if (_body->GetType() == type) return;
    // Whatever rests on this body must notice that it starts or stops moving.
    _wake_touching();
    // Read before the type changes, because recomputing the mass can move the centre and alter
    // Box2D's linear velocity.
    const b2Vec2 v = _body->GetLinearVelocity();
    const float w = _body->GetAngularVelocity();
    _body->SetType(type);
    // A body turned kinematic takes neither branch, so its velocities are left alone.
    if (type == b2_dynamicBody) {
        _apply_mass();
        _body->SetLinearVelocity(v);
        _body->SetAngularVelocity(w);
        _body->SetAwake(true);
    } else if (type == b2_staticBody) {
        _body->SetLinearVelocity(b2Vec2_zero);
        _body->SetAngularVelocity(0.0f);
    }
}

void RigidBody::_apply_mass() {
    if (_body == nullptr) return;
    _await_world();
    if (_body->GetType() != b2_dynamicBody) return;
    // The shapes at density 1 give the centre and the inertia's distribution; the mass is ours.
    _body->ResetMassData();
    b2MassData md;
    _body->GetMassData(&md);
    const float shape_mass = md.mass;
    if (shape_mass > 0.0f && _body->GetFixtureList() != nullptr) {
        // Inertia grows in proportion to mass: shapes weighing 4 at density 1 under a set mass of
        // 10 give a factor of 2.5.
        const float factor = _mass / shape_mass;
        md.I *= factor;
    } else {
        // With no shape to spread it, the mass sits at the body's origin and does not turn.
        md.I = 0.0f;
        md.center = b2Vec2_zero;
    }
    md.mass = _mass;
    // Box2D takes the inertia about the centre of mass and aborts unless it is above 0; shapes whose
    // inertia does not survive single precision turn without rotation instead.
    const float central = md.I - md.mass * b2Dot(md.center, md.center);
    if (!std::isfinite(md.I) || !(central > 0.0f) || !md.center.IsValid()) {
        md.I = 0.0f;
        if (!md.center.IsValid()) md.center = b2Vec2_zero;
    }
    _body->SetMassData(&md);
}

}  // namespace khv::platform
