#include "game/actors/destructible_body.h"

#include <algorithm>

#include "platform/core/deferred_queue.h"
#include "platform/physics/physics_body_state.h"

namespace khv::game {

using platform::CollisionObject;
using platform::ObjectId;
using platform::Vec2;

DestructibleBody::DestructibleBody(std::string name) : RigidBody(std::move(name)) { set_physics_process(true); }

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
    _destroyed = true;
    platform::call_deferred(this, [this]() { _finish_destroy(); });
}

void DestructibleBody::_finish_destroy() {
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

    struct Touch {
        ObjectId id;
        CollisionObject* other;
        float incoming = 0.0f;  // approach speed as the contact reports it
        float speed = 0.0f;     // relative speed now
        float motion = 0.0f;    // relative speed before the step
        float impulse = 0.0f;   // summed impulse length, kg·px/s
    };
    std::vector<Touch> touches;
    const uint64_t step = state.step();
    const Vec2 origin = state.position();
    for (const platform::PhysicsContact& c : state.contacts()) {
        CollisionObject* other = c.collider();
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == c.collider_id; });
        if (it == touches.end()) {
            touches.push_back({c.collider_id, other});
            it = touches.end() - 1;
        }
        const Vec2 offset = c.local_position - origin;
        Vec2 other_velocity = c.collider_velocity;
        Vec2 other_before = other_velocity;
        if (auto* rigid = dynamic_cast<platform::RigidBody*>(other)) {
            const Vec2 other_offset = c.collider_position - rigid->global_position();
            other_velocity = rigid->velocity_at_offset(other_offset);
            other_before = other_velocity;
            if (rigid->is_frozen()) other_before = {};
            if (auto* tracked = dynamic_cast<ImpactTracked*>(other))
                other_before = tracked->impact_motion.velocity_before_step(other_offset, step);
        }
        it->incoming = std::max(it->incoming, (c.local_velocity - c.collider_velocity).length());
        it->speed = std::max(it->speed, (state.velocity_at_offset(offset) - other_velocity).length());
        it->motion = std::max(it->motion, (impact_motion.velocity_before_step(offset, step) - other_before).length());
        it->impulse += c.impulse.length();
    }

    std::vector<std::pair<ObjectId, float>> previous;
    previous.swap(_previous_impulses);
    for (const Touch& t : touches) _previous_impulses.emplace_back(t.id, t.impulse);
    if (_age < spawn_grace_seconds) return;

    for (const Touch& t : touches) {
        if (t.other != nullptr && ignores_contact_with(t.other)) continue;
        if (std::max(t.motion, t.speed) < MIN_IMPACT_SPEED) continue;
        auto before = std::find_if(previous.begin(), previous.end(), [&](const auto& p) { return p.first == t.id; });
        const bool fresh = before == previous.end();
        const float gain = std::max(0.0f, t.impulse - (fresh ? 0.0f : before->second));
        float strength = std::max(t.speed, gain / mass());
        if (fresh) strength = std::max(strength, t.incoming);
        if (auto* frosted = dynamic_cast<DestructibleBody*>(t.other); frosted && frosted->is_under_frost())
            frosted->receive_hit(strength);
        if (strength >= impact_threshold) {
            receive_hit(strength);
            break;
        }
    }
}

}  // namespace khv::game
