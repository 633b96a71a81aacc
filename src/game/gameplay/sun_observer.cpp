/*
 * Turns what happens in a round into the gaze and the face of the sun. _ready connects to the
 * actors, the slingshot and the round; from then on signals bring short reactions through _react,
 * while _process sets the lasting mood and the gaze from the round's state. The two share the
 * timers: a fresh event holds the gaze for a moment before the flight is followed again. Cats are
 * held weakly and dropped as they leave the tree. After completion _finished stops both ways,
 * leaving the final mood in place.
 */
#include "game/gameplay/sun_observer.h"

#include <algorithm>

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/slingshot.h"
#include "game/visuals/sun_face.h"
#include "game/world/ambient_life.h"

namespace khv::game {

using platform::Vec2;

SunObserver::SunObserver(std::string name) : Node(std::move(name)) { set_process(true); }

SunObserver::~SunObserver() = default;

GameRound* SunObserver::_round() const { return dynamic_cast<GameRound*>(parent()); }

// Looked up afresh at each use and null when the backdrop, its ambient life or the face is absent,
// so callers have to check it.
SunFace* SunObserver::_sun() const {
    const GameRound* round = _round();
    if (round == nullptr) return nullptr;
    auto* ambient = dynamic_cast<AmbientLife*>(round->get_node("Backdrop/AmbientLife"));
    return ambient != nullptr ? ambient->sun_face() : nullptr;
}

void SunObserver::_ready() {
    if (SunFace* sun = _sun()) sun->reset();
    GameRound* round = _round();
    if (round == nullptr) return;
    if (platform::Node* actors = round->actors()) {
        actors->child_entered_tree.connect(this, [this](platform::Node* actor) { _observe(actor); });
        actors->child_exiting_tree.connect(this, [this](platform::Node* actor) { _forget(actor); });
        // Actors that entered before the connection above gave this node no signal, so they are
        // gone through once here.
        for (platform::Node* actor : actors->children()) _observe(actor);
    }
    if (Slingshot* slingshot = round->slingshot()) {
        slingshot->launched.connect(this, [this](SlingshotProjectile* cat) { _on_launched(cat); });
        slingshot->tension_started.connect(this, [this] {
            if (!_finished) _set_mood("focused");
        });
        _look_at(slingshot->global_position());
    }
    round->round_completed.connect(this, [this](bool won, int, int) { _on_completed(won); });
}

void SunObserver::_observe(platform::Node* actor) {
    if (auto* cat = dynamic_cast<CatProjectile*>(actor)) {
        // The handlers hold weak references, so a signal that comes when the actor is gone finds
        // null and does nothing.
        const platform::WeakRef<CatProjectile> ref(cat);
        _cats.push_back(ref);
        cat->ability_used.connect(this, [this, ref] {
            if (CatProjectile* c = ref.get())
                _react("surprised", SURPRISE_DURATION, PRIORITY_SURPRISE, c->global_position());
        });
        // This signal is used to notice the first contact. It may come for other reasons, so
        // has_contacted filters it and the set lets each cat through once. The cat is entered
        // before _react decides, so a contact turned down by a stronger reaction is not tried
        // again.
        cat->ability_availability_changed.connect(this, [this, ref] {
            CatProjectile* c = ref.get();
            if (c == nullptr || !c->has_contacted() || !_contacted.insert(c->instance_id()).second) return;
            _react("surprised", SURPRISE_DURATION, PRIORITY_SURPRISE, c->global_position());
        });
    } else if (auto* dog = dynamic_cast<DogTarget*>(actor)) {
        const platform::WeakRef<DogTarget> ref(dog);
        dog->defeated.connect(this, [this, ref] {
            if (DogTarget* d = ref.get())
                _react("delighted", DELIGHT_DURATION, PRIORITY_DELIGHT, d->global_position());
        });
    } else if (auto* block = dynamic_cast<WoodenBlock*>(actor)) {
        const platform::WeakRef<WoodenBlock> ref(block);
        const auto surprise = [this, ref] {
            if (WoodenBlock* b = ref.get())
                _react("surprised", SURPRISE_DURATION, PRIORITY_SURPRISE, b->global_position());
        };
        block->destroyed.connect(this, surprise);
        // A block that is hit and destroyed in quick succession surprises the sun once, as _react
        // drops a second reaction of equal priority while the first runs.
        block->material_hit.connect(this, [surprise](const std::string&) { surprise(); });
    }
}

void SunObserver::_forget(platform::Node* actor) {
    if (dynamic_cast<CatProjectile*>(actor) == nullptr) return;
    const platform::ObjectId id = actor->instance_id();
    std::erase_if(_cats, [id](const platform::WeakRef<CatProjectile>& c) { return c.id() == id; });
    _contacted.erase(id);
}

void SunObserver::_look_at(Vec2 world_point) {
    SunFace* sun = _sun();
    if (sun == nullptr) return;
    // The face takes its focus in its parent's frame; a parent without a 2D transform gets the
    // world point as it is.
    const auto* layer = dynamic_cast<const platform::Node2D*>(sun->parent());
    sun->focus_on(layer != nullptr ? layer->to_local(world_point) : world_point);
}

void SunObserver::_set_mood(const std::string& mood) {
    // _process calls this every frame, so an unchanged mood must not reach the sun again.
    if (mood == _mood) return;
    _mood = mood;
    if (SunFace* sun = _sun()) sun->set_mood(mood);
}

void SunObserver::_reset_expression() {
    _reaction_time = 0.0;
    _attention_time = 0.0;
    _priority = PRIORITY_NONE;
    if (SunFace* sun = _sun()) sun->reset();
    // Set without telling the sun, so a following _set_mood("happy") does nothing. This counts on
    // reset() giving the happy face.
    _mood = "happy";
}

void SunObserver::_process(double delta) {
    if (_finished) return;
    _reaction_time = std::max(0.0, _reaction_time - delta);
    _attention_time = std::max(0.0, _attention_time - delta);
    const GameRound* round = _round();
    if (round == nullptr) return;
    if (round->state() == RoundState::READY) {
        const Slingshot* slingshot = round->slingshot();
        platform::RigidBody* loaded = slingshot != nullptr ? slingshot->loaded_projectile() : nullptr;
        // Compared by id, so the reset happens once per loaded cat and not on every frame it waits
        // in the pouch.
        if (loaded != nullptr && loaded->instance_id() != _last_loaded) {
            // A fresh cat: the sun starts over with its default face.
            _last_loaded = loaded->instance_id();
            _active = {};
            _reset_expression();
        }
        _set_mood(slingshot != nullptr && slingshot->is_dragging() ? "focused" : "happy");
        if (loaded != nullptr) _look_at(loaded->global_position());
    } else if (round->state() == RoundState::FLYING) {
        _set_mood("focused");
        if (_attention_time > 0.0)
            _look_at(_event_point);
        else
            _follow_flight();
    }
}

// Looks at the middle of the launched cats that have touched nothing yet: two at (100, 0) and
// (300, 100) draw the gaze to (200, 50). Once all have touched something it follows the fastest.
// If none moves, the strict comparison leaves `fastest` null and the cat launched last is used.
void SunObserver::_follow_flight() {
    Vec2 sum;
    int untouched = 0;
    const CatProjectile* fastest = nullptr;
    float top_speed = 0.0f;
    for (const platform::WeakRef<CatProjectile>& ref : _cats) {
        const CatProjectile* cat = ref.get();
        if (cat == nullptr || cat->is_queued_for_deletion() || !cat->was_launched()) continue;
        if (!cat->has_contacted()) {
            sum += cat->global_position();
            ++untouched;
        }
        const float speed = cat->linear_velocity().length();
        if (speed > top_speed) {
            top_speed = speed;
            fastest = cat;
        }
    }
    if (untouched > 0) {
        _look_at(sum / static_cast<float>(untouched));
    } else if (fastest != nullptr) {
        _look_at(fastest->global_position());
    } else if (const CatProjectile* active = _active.get();
               active != nullptr && !active->is_queued_for_deletion()) {
        _look_at(active->global_position());
    }
}

void SunObserver::_react(const char* emotion, double duration, int priority, Vec2 point) {
    const GameRound* round = _round();
    if (_finished || round == nullptr || round->state() != RoundState::FLYING) return;
    // A running reaction gives way only to a higher priority: a defeated dog (2) replaces a
    // surprise (1), but a block hit during the delight is dropped. _priority keeps its value when
    // the time runs out, so it counts only together with _reaction_time.
    if (_reaction_time > 0.0 && _priority >= priority) return;
    _reaction_time = duration;
    _priority = priority;
    _attention_time = EVENT_ATTENTION_DURATION;
    _event_point = point;
    _look_at(point);
    if (SunFace* sun = _sun()) sun->react(emotion, duration);
}

void SunObserver::_on_launched(platform::Node* cat) {
    if (_finished) return;
    // Empty if the projectile is not a CatProjectile; the gaze below still turns to it.
    _active = platform::WeakRef<CatProjectile>(dynamic_cast<CatProjectile*>(cat));
    _set_mood("focused");
    if (auto* body = dynamic_cast<platform::Node2D*>(cat)) _look_at(body->global_position());
}

void SunObserver::_on_completed(bool won) {
    _finished = true;
    // The reset must come first, as it would wipe the final mood. It leaves "happy", so either
    // outcome differs and reaches the sun.
    _reset_expression();
    _set_mood(won ? "delighted" : "sad");
}

}  // namespace khv::game
