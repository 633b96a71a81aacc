/*
 * Keeps a weight hanging until its rope breaks, then lets it fall as an ordinary body. Hits go to
 * the rope first and to the weight itself afterwards.
 */
#include "game/actors/hanging_weight.h"

#include "game/actors/actor_templates.h"
#include "game/actors/breakable_rope.h"
#include "game/audio/world_audio.h"
#include "game/visuals/hanging_weight_visual.h"
#include "platform/core/deferred_queue.h"

namespace khv::game {

HangingWeight::HangingWeight(std::string name) : DestructibleBody(std::move(name)) {
    ActorTemplates::setup_weight(*this);
    _rope = create_child<BreakableRope>("Rope");
    _rope->broken.connect(this, &HangingWeight::_on_rope_broken);
    // The world audio binds nodes at the end of the frame they entered in, long after this.
    WorldAudio::recognise_weights<HangingWeight>();
}

void HangingWeight::_enter_tree() {
    set_mass(weight_mass);
    DestructibleBody::_enter_tree();
}

void HangingWeight::_on_rope_broken() {
    if (!_suspended) return;
    // Flips at once, so a second break does nothing and new hits already go to the weight; the
    // physical release waits for the deferred queue.
    _suspended = false;
    platform::call_deferred(this, [this]() {
        if (is_destroyed()) return;
        set_frozen(false);
        set_sleeping(false);
        set_linear_velocity({});
        set_angular_velocity(0.0f);
        // Clears the tracked velocities too, so the first contacts of the fall are judged from
        // rest.
        impact_motion.seed({}, 0.0f);
        queue_redraw();
        released.emit();
    });
}

void HangingWeight::receive_hit(float strength) {
    if (is_destroyed()) return;
    if (_suspended) {
        // Passed on unfiltered: the weight's own threshold and cooldown don't apply while it
        // hangs.
        if (_rope != nullptr) _rope->receive_hit(strength);
        return;
    }
    if (!passes_hit_test(strength)) return;
    _start_cooldown();
    impact_received.emit(strength);
    material_hit.emit("metal");
}

void HangingWeight::_draw(platform::Canvas& canvas) { HangingWeightVisual::paint(canvas, _suspended); }

}  // namespace khv::game
