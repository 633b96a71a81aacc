/*
 * Converts the speed of an entering body into a hit, and emits broken at most once, when a hit is
 * strong enough.
 */
#include "game/actors/breakable_rope.h"

#include "game/actors/actor_templates.h"
#include "game/actors/cat_projectile.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/rigid_body.h"

namespace khv::game {

BreakableRope::BreakableRope(std::string name) : PhysicsArea(std::move(name)) {
    ActorTemplates::setup_rope(*this);
    body_entered.connect(this, &BreakableRope::_on_body_entered);
}

void BreakableRope::_on_body_entered(platform::CollisionObject* body) {
    auto* rigid = dynamic_cast<platform::RigidBody*>(body);
    // Frozen bodies are held in place and must not cut the rope.
    if (rigid == nullptr || rigid->is_frozen()) return;
    if (auto* cat = dynamic_cast<CatProjectile*>(body); cat != nullptr && !cat->was_launched()) return;
    receive_hit(rigid->linear_velocity().length());
}

void BreakableRope::receive_hit(float strength) {
    if (_broken || (tree() != nullptr && tree()->is_paused()) || strength < impact_threshold) return;
    _broken = true;
    // Monitoring is switched off later because the hit may come from inside the area's own entry
    // signal; _broken already blocks further hits meanwhile.
    platform::call_deferred(this, [this]() { set_monitoring(false); });
    broken.emit();
}

}  // namespace khv::game
