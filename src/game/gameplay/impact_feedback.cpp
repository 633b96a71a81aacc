/*
 * Collects hits on destructible bodies and turns the strongest one of a frame into a burst, a
 * camera punch and a signal. Entering the tree connects each body under the round's actors to
 * offer_hit, which filters hits and copies the winner into the pending fields. The first accepted
 * hit queues _present, which consumes those fields and starts the cooldown that _process runs
 * down. While the cooldown lasts, offer_hit turns hits away.
 */
#include "game/gameplay/impact_feedback.h"

#include <algorithm>
#include <memory>

#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/world_audio.h"
#include "game/effects/impact_burst.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "platform/core/deferred_queue.h"

namespace khv::game {

using platform::Vec2;

ImpactFeedback::ImpactFeedback(std::string name) : Node2D(std::move(name)) {
    set_process(true);
    // The world audio binds nodes at the end of the frame they entered in, long after this.
    WorldAudio::recognise_impact_feedback<ImpactFeedback>();
}

ImpactFeedback::~ImpactFeedback() = default;

GameRound* ImpactFeedback::_round() const { return dynamic_cast<GameRound*>(parent()); }

void ImpactFeedback::_ready() {
    GameRound* round = _round();
    if (round == nullptr || round->actors() == nullptr) return;
    platform::Node* actors = round->actors();
    // Covers bodies added later; the loop below picks up those already there.
    actors->child_entered_tree.connect(this, [this](platform::Node* actor) { _observe(actor); });
    for (platform::Node* actor : actors->children()) _observe(actor);
}

void ImpactFeedback::_observe(platform::Node* actor) {
    auto* body = dynamic_cast<DestructibleBody*>(actor);
    if (body == nullptr) return;
    // The weak reference lets a hit that arrives for a body already freed be skipped.
    const platform::WeakRef<DestructibleBody> ref(body);
    body->impact_received.connect(this, [this, ref](float strength) {
        if (DestructibleBody* struck = ref.get()) offer_hit(*struck, strength);
    });
}

void ImpactFeedback::_process(double delta) { _cooldown = std::max(0.0, _cooldown - delta); }

// With the default settings a hit of 1025 gives (1025 - 450) / 1150 = 0.5. The divisor is at least
// 1, so equal or swapped limits cannot divide by zero.
float ImpactFeedback::intensity_for(float strength) const {
    return std::clamp((strength - minimum_strength) / std::max(1.0f, full_strength - minimum_strength), 0.0f,
                      1.0f);
}

int ImpactFeedback::live_bursts() const {
    int n = 0;
    for (const platform::Node* child : children())
        if (dynamic_cast<const ImpactBurst*>(child) != nullptr && !child->is_queued_for_deletion()) ++n;
    return n;
}

void ImpactFeedback::offer_hit(DestructibleBody& body, float strength) {
    // Written as a negation so that a NaN strength is refused too.
    if (!(strength >= minimum_strength)) return;
    if (!is_inside_tree() || !can_process()) return;
    const GameRound* round = _round();
    if (round == nullptr || round->state() != RoundState::FLYING) return;
    if (_cooldown > 0.0) return;
    if (body.is_queued_for_deletion()) return;
    // On a tie the earlier hit stays.
    if (_pending && !(strength > _pending_strength)) return;
    const bool weight = dynamic_cast<HangingWeight*>(&body) != nullptr;
    // A block with a threshold of 400 needs a hit of 540, a hanging weight with the same threshold
    // only 400.
    if (strength < body.impact_threshold * (weight ? 1.0f : THRESHOLD_FACTOR)) return;

    // Queued once per pending hit; a stronger one later only overwrites the fields below. They are
    // copies, so _present never touches the body, which may be gone by then.
    if (!_pending) platform::call_deferred(this, [this] { _present(); });
    _pending = true;
    _pending_strength = strength;
    _pending_point = body.global_position();
    if (const auto* block = dynamic_cast<WoodenBlock*>(&body))
        _pending_material = block->material_id;
    else if (weight)
        _pending_material = "metal";
    else if (dynamic_cast<DogTarget*>(&body) != nullptr)
        _pending_material = "fur";
    else
        _pending_material = "wood";
    // The way the body was going when it was struck: its velocity before this physics step.
    const Vec2 before =
        body.impact_motion.velocity_before_step({}, static_cast<uint64_t>(body.impact_motion.step_mark()));
    _pending_direction = before.normalized();
}

void ImpactFeedback::_present() {
    if (!_pending) return;
    // Cleared before the checks below: if a dropped hit left it set, offer_hit would never queue
    // _present again.
    _pending = false;
    GameRound* round = _round();
    if (!can_process() || is_queued_for_deletion() || round == nullptr || round->is_queued_for_deletion())
        return;
    _cooldown = impact_interval;
    const float intensity = intensity_for(_pending_strength);
    // At the limit only the burst is left out; the punch, the signal and the cooldown still
    // happen.
    if (live_bursts() < max_bursts) {
        auto burst = std::make_unique<ImpactBurst>();
        burst->intensity = intensity;
        burst->fragment_count = reduced_particles ? REDUCED_FRAGMENTS : FULL_FRAGMENTS;
        burst->material_id = _pending_material;
        burst->direction = _pending_direction;
        ImpactBurst* added = add_child(std::move(burst));
        added->set_global_position(_pending_point);
    }
    if (GameCamera* camera = round->camera()) camera->punch(intensity, _pending_direction);
    impact_presented.emit(_pending_point, static_cast<double>(intensity), _pending_material);
}

}  // namespace khv::game
