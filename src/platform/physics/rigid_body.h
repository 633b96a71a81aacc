#pragma once

#include <vector>

#include "platform/physics/collision_object.h"
#include "platform/physics/physics_contact.h"

namespace khv::platform {

class PhysicsBodyState;

// A body moved by the physics world: explicit mass, velocities, impulses and forces, sleeping, and a
// frozen state in which it does not move by itself (static or kinematic).
//
// Once per physics step, after the world has stepped, every rigid body that is not frozen and is awake
// (or was touched during the step) gets its force-integration step `_integrate_forces`, with the contacts
// of that step (at most `max_contacts_reported`). There it may read and set velocities, apply impulses and
// read the state of other bodies. The contacts are only recorded while the world steps; bodies react here.
class RigidBody : public CollisionObject {
public:
    enum class FreezeMode { STATIC, KINEMATIC };

    explicit RigidBody(std::string name = {});
    ~RigidBody() override;

    Type body_type() const override;

    // --- Mass, in kg, whatever the size of the shapes (the rotational inertia follows the shapes). ---
    float mass() const { return _mass; }
    void set_mass(float kg);

    // --- Velocities, px/s and rad/s. ---
    Vec2 linear_velocity() const;
    void set_linear_velocity(Vec2 velocity);
    float angular_velocity() const;
    void set_angular_velocity(float radians_per_second);
    // The velocity of the body's point at `offset` (world px, relative to the body's position).
    Vec2 velocity_at_offset(Vec2 offset) const;

    // --- Impulses and forces through the body's centre; both wake it. ---
    // A speed change of impulse / mass, px/s (impulse in kg·px/s).
    void apply_central_impulse(Vec2 impulse);
    // A force (kg·px/s²) acting during the next physics step only.
    void apply_central_force(Vec2 force);

    // --- Frozen: the body stays where it is put, as a static or a kinematic body. ---
    bool is_frozen() const { return _frozen; }
    // Unfreezing wakes the body and everything that touches it.
    void set_frozen(bool frozen);
    FreezeMode freeze_mode() const { return _freeze_mode; }
    void set_freeze_mode(FreezeMode mode);

    // --- Sleeping. A sleeping body costs nothing until something touches or moves it. ---
    bool is_sleeping() const;
    void set_sleeping(bool sleeping);
    bool can_sleep() const { return _can_sleep; }
    void set_can_sleep(bool can);

    // --- Tuning. ---
    float linear_damp() const { return _linear_damp; }
    void set_linear_damp(float damp);
    float angular_damp() const { return _angular_damp; }
    void set_angular_damp(float damp);
    float gravity_scale() const { return _gravity_scale; }
    void set_gravity_scale(float scale);
    // Continuous collision against other moving bodies (for fast projectiles that must not tunnel).
    bool is_continuous() const { return _continuous; }
    void set_continuous(bool on);
    bool is_fixed_rotation() const { return _fixed_rotation; }
    void set_fixed_rotation(bool fixed);

    // --- Contacts. ---
    int max_contacts_reported() const { return _max_contacts; }
    void set_max_contacts_reported(int count);
    // The contacts recorded during the last physics step (empty between steps where none happened).
    const std::vector<PhysicsContact>& contacts() const;

    // The state of this body as its force-integration step sees it; valid while the body lives.
    PhysicsBodyState physics_state();

protected:
    // The force-integration step; see the class comment. Runs once per physics step, main thread.
    // Bodies may be created or freed here; the world is not stepping.
    virtual void _integrate_forces(PhysicsBodyState& /*state*/) {}

    void _body_created() override;
    void _body_leaving() override;
    void _shapes_changed() override;

private:
    friend class PhysicsWorld;

    void _apply_type();
    void _apply_mass();

    std::vector<PhysicsContact> _contacts;
    uint64_t _contacts_step = 0;  // the step whose contacts `_contacts` holds
    Vec2 _linear_velocity;
    float _angular_velocity = 0.0f;
    float _mass = 1.0f;
    float _linear_damp = 0.0f;
    float _angular_damp = 0.0f;
    float _gravity_scale = 1.0f;
    int _max_contacts = 0;
    FreezeMode _freeze_mode = FreezeMode::STATIC;
    bool _frozen = false;
    bool _sleeping = false;
    bool _can_sleep = true;
    bool _continuous = false;
    bool _fixed_rotation = false;
};

}  // namespace khv::platform
