/*
 * Turns physics contacts into hits that can destroy a body. In each step _integrate_forces merges
 * the contacts by the body touched, compares their impulse with the step before, and rates each
 * touch as a strength in px/s for receive_hit(), which other code may also call directly.
 * Destruction has two stages: destroy() raises the flag at once, and the deferred
 * _finish_destroy() freezes the body and frees it.
 */
#include "game/actors/destructible_body.h"

#include <algorithm>

#include "platform/core/deferred_queue.h"
#include "platform/physics/physics_body_state.h"

namespace khv::game {

using platform::CollisionObject;
using platform::ObjectId;
using platform::Vec2;

DestructibleBody::DestructibleBody(std::string name) : RigidBody(std::move(name)) {
    // Both the spawn grace and the cooldown are counted in _physics_process, so without it neither
    // would ever run out.
    set_physics_process(true);
}

void DestructibleBody::_physics_process(double delta) {
    _age += delta;
    _cooldown_left = std::max(0.0, _cooldown_left - delta);
}

bool DestructibleBody::passes_hit_test(float strength) const {
    return !_destroyed && _cooldown_left <= 0.0 && strength >= impact_threshold;
}

bool DestructibleBody::ignores_contact_with(const CollisionObject* /*other*/) const { return false; }

void DestructibleBody::receive_hit(float strength) {
    if (!passes_hit_test(strength)) return;
    _start_cooldown();
    impact_received.emit(strength);
    destroy();
}

void DestructibleBody::destroy() {
    if (_destroyed) return;
    // Raised before the deferred call is queued, so further hits in the meantime cannot queue a
    // second one.
    _destroyed = true;
    platform::call_deferred(this, [this]() { _finish_destroy(); });
}

void DestructibleBody::_finish_destroy() {
    // Read before the freeze, while the body still has its own motion.
    _velocity_at_destroy = linear_velocity();
    _frozen_at_destroy = true;
    set_frozen(true);
    set_collision_layer(0);
    set_collision_mask(0);
    _destroyed_hook();
    queue_free();
}

void DestructibleBody::_integrate_forces(platform::PhysicsBodyState& state) {
    impact_motion.capture(state);
    if (_destroyed) return;

    // Each other body is looked up once per step; nothing here moves a body while its contacts are read.
    std::vector<Touch>& touches = _touches;
    touches.clear();
    const uint64_t step = state.step();
    const Vec2 origin = state.position();
    for (const platform::PhysicsContact& c : state.contacts()) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.id == c.collider_id; });
        if (it == touches.end()) {
            Touch& t = touches.emplace_back();
            t.id = c.collider_id;
            t.other = c.collider();
            if (t.other != nullptr && t.other->is_kind(platform::Node::KIND_RIGID_BODY)) {
                t.rigid = static_cast<platform::RigidBody*>(t.other);
                t.origin = t.rigid->global_position();
                // Most touches go on from the last step; a body's kind never changes while it lives.
                auto known = std::find_if(_previous_impulses.begin(), _previous_impulses.end(),
                                          [&](const Remembered& r) { return r.id == t.id; });
                t.tracked = known != _previous_impulses.end() ? known->tracked
                                                              : dynamic_cast<ImpactTracked*>(t.rigid);
            }
            // emplace_back may have moved the vector's storage, so the iterator found earlier
            // cannot be used.
            it = touches.end() - 1;
        }
        const Vec2 offset = c.local_position - origin;
        Vec2 other_velocity = c.collider_velocity;
        Vec2 other_before = other_velocity;
        if (platform::RigidBody* rigid = it->rigid) {
            const Vec2 other_offset = c.collider_position - it->origin;
            other_velocity = rigid->velocity_at_offset(other_offset);
            other_before = other_velocity;
            // A frozen body counts as standing still before the step, unless its tracker supplies
            // a velocity just below.
            if (rigid->is_frozen()) other_before = {};
            if (it->tracked != nullptr)
                other_before = it->tracked->impact_motion.velocity_before_step(other_offset, step);
        }
        it->incoming = std::max(it->incoming, (c.local_velocity - c.collider_velocity).length());
        it->speed = std::max(it->speed, (state.velocity_at_offset(offset) - other_velocity).length());
        // Compares the motion from before the step, as the solver may already have taken the speed
        // out of both bodies by now.
        it->motion =
            std::max(it->motion, (impact_motion.velocity_before_step(offset, step) - other_before).length());
        // The speeds keep the worst point, but impulses add up: two points with 30 and 50 make a
        // touch of 80.
        it->impulse += c.impulse.length();
    }

    std::vector<Remembered>& previous = _older_impulses;
    // After the swap `previous` holds the last step's touches and the member is refilled with this
    // step's. It happens before the grace check, so a contact made during the grace is not taken
    // for a fresh one afterwards.
    previous.swap(_previous_impulses);
    _previous_impulses.clear();
    for (const Touch& t : touches) _previous_impulses.push_back({t.id, t.impulse, t.tracked});
    if (_age < spawn_grace_seconds) return;

    for (const Touch& t : touches) {
        if (t.other != nullptr && ignores_contact_with(t.other)) continue;
        if (std::max(t.motion, t.speed) < MIN_IMPACT_SPEED) continue;
        auto before =
            std::find_if(previous.begin(), previous.end(), [&](const Remembered& r) { return r.id == t.id; });
        const bool fresh = before == previous.end();
        // Only the rise in impulse counts, so a steady load adds nothing. From 400 to 1000 on a
        // mass of 2 gives 600 / 2 = 300 px/s; a fresh touch counts its whole impulse.
        const float gain = std::max(0.0f, t.impulse - (fresh ? 0.0f : before->impulse));
        float strength = std::max(t.speed, gain / mass());
        if (fresh) strength = std::max(strength, t.incoming);
        // Every destructible body is a tracked rigid body, so the tracker knows whether `other` is one.
        if (DestructibleBody* frosted = t.tracked ? t.tracked->as_destructible() : nullptr;
            frosted && frosted->is_under_frost())
            frosted->receive_hit(strength);
        if (strength >= impact_threshold) {
            // The first touch that is strong enough ends the loop, so later ones in this step are
            // not rated.
            receive_hit(strength);
            break;
        }
    }
}

}  // namespace khv::game
