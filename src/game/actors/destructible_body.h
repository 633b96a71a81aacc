#pragma once

#include <utility>
#include <vector>

#include "game/actors/impact_tracked.h"
#include "platform/core/signal.h"
#include "platform/physics/rigid_body.h"

namespace khv::game {

// A rigid body of the yard that judges, in its own force-integration step, how hard it was struck, and
// takes a hit when the strike reaches its threshold. Kinds override the hit, the hit test, the contact
// filter, `destroy` and the destroyed hook.
//
// Destruction is deferred: `destroy` marks the body at once (it judges and takes nothing more), and at the
// end of the frame it is frozen, cut out of every collision, runs its destroyed hook and is freed.
class DestructibleBody : public platform::RigidBody, public ImpactTracked {
public:
    static constexpr float MIN_IMPACT_SPEED = 35.0f;  // px/s: slower contacts never count

    explicit DestructibleBody(std::string name = {});

    float impact_threshold = 260.0f;     // px/s
    float spawn_grace_seconds = 0.75f;   // s after entering the world without hits
    float hit_cooldown_seconds = 0.25f;  // s after a hit in which further hits are ignored

    bool is_destroyed() const { return _destroyed; }
    double age() const { return _age; }
    double hit_cooldown_left() const { return _cooldown_left; }

    // The one entry for damage (strength in px/s). The base kind is destroyed by its first hit.
    virtual void receive_hit(float strength);
    // Starts the destroy sequence; nothing on a destroyed body.
    virtual void destroy();
    // Whether a hit of this strength counts now: not destroyed, cooldown over, at least the threshold.
    virtual bool passes_hit_test(float strength) const;
    // Whether contacts with `other` are ignored by the impact rule.
    virtual bool ignores_contact_with(const platform::CollisionObject* other) const;
    // The linear velocity (px/s); once destroyed, the one it had when the destroy sequence froze it.
    platform::Vec2 last_linear_velocity() const {
        return _frozen_at_destroy ? _velocity_at_destroy : linear_velocity();
    }
    // Dogs under frost are hurt by whatever touches them.
    virtual bool is_under_frost() const { return false; }

    DestructibleBody* as_destructible() override { return this; }

    // Emitted with the strength whenever the body accepts a hit.
    platform::Signal<float> impact_received;

protected:
    void _physics_process(double delta) override;
    void _integrate_forces(platform::PhysicsBodyState& state) override;
    // Runs at the end of the frame of `destroy`, after the body was frozen and cut out.
    virtual void _destroyed_hook() {}
    void _start_cooldown() { _cooldown_left = hit_cooldown_seconds; }

private:
    // One other body as this body's contacts of a step sum it up.
    struct Touch {
        platform::ObjectId id = 0;
        platform::CollisionObject* other = nullptr;
        platform::RigidBody* rigid = nullptr;  // `other` if it is a rigid body
        ImpactTracked* tracked = nullptr;      // `other` if it tracks its velocity
        platform::Vec2 origin;                 // `rigid`'s global position
        float incoming = 0.0f;                 // approach speed as the contact reports it
        float speed = 0.0f;                    // relative speed now
        float motion = 0.0f;                   // relative speed before the step
        float impulse = 0.0f;                  // summed impulse length, kg·px/s
    };

    // What the last step's contacts summed up to for one other body.
    struct Remembered {
        platform::ObjectId id = 0;
        float impulse = 0.0f;              // summed impulse length, kg·px/s
        ImpactTracked* tracked = nullptr;  // as in Touch: valid while the body under `id` lives
    };

    void _finish_destroy();

    std::vector<Remembered> _previous_impulses;
    // Kept between steps only so their storage is reused.
    std::vector<Remembered> _older_impulses;
    std::vector<Touch> _touches;
    double _age = 0.0;
    double _cooldown_left = 0.0;
    platform::Vec2 _velocity_at_destroy;
    bool _destroyed = false;
    bool _frozen_at_destroy = false;
};

}  // namespace khv::game
