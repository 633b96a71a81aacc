/*
 * Runs a dog on two clocks: the physics step moves it (riding in its house, thawing, jumping),
 * while `_process` counts down its looks, scans for cats and asks for barks. The face follows from
 * countdown timers, so an event sets a timer and the next frame settles the expression. A bark is
 * a round trip: the scan emits a request, and the voice answers through `show_bark` during that
 * emit. The house is held by id and looked up at each use; entering it saves the collision and
 * draw settings that leaving restores, so the two must stay paired.
 */
#include "game/actors/dog_target.h"

#include <cmath>
#include <numbers>

#include "game/actors/actor_templates.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/audio/dog_voice.h"
#include "game/effects/ability_burst.h"
#include "game/visuals/hero_hit_echo.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/static_body.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Vec2;

DogTarget::DogTarget(std::string name) : DestructibleBody(std::move(name)) {
    _add_kind(ActorTemplates::KIND_DOG);
    ActorTemplates::setup_dog(*this);
    set_shape(platform::CollisionShape::circle(RADIUS));
    // Registered before any voice can be given to a dog, so a dog voice always knows its owner.
    DogVoice::recognise_dogs<DogTarget>({[](const DogTarget& dog) { return dog.kind(); },
                                         [](const DogTarget& dog) { return dog.is_destroyed(); },
                                         [](const DogTarget& dog) { return dog.frost_time_left(); }});
}

// Drops the kind before the base destructors run, so `of` stops answering with a dog whose own
// part is already gone.
DogTarget::~DogTarget() { _remove_kind(ActorTemplates::KIND_DOG); }

DogTarget* DogTarget::of(platform::Node* node) {
    // Nothing but the kind backs the static_cast, so KIND_DOG may be added to DogTarget objects
    // alone.
    return node != nullptr && node->is_kind(ActorTemplates::KIND_DOG) ? static_cast<DogTarget*>(node)
                                                                      : nullptr;
}

platform::Color DogTarget::accent_color() const {
    return definition ? definition->accent_color : platform::Color::hex("72949a");
}

void DogTarget::_enter_tree() {
    // Read once here, so the definition must be set before the dog enters the tree; a later change
    // of kind brings no shield.
    _shield_active = kind() == "armored";
    // Spreads the dogs out so that they don't breathe and bark in unison: instance id 1000 gives 3
    // * 0.061 = 0.183, and with it a first idle delay of 0.883 s.
    _phase = static_cast<float>(instance_id() % 997) * 0.061f;
    _idle_bark_delay = 0.7 + std::fmod(static_cast<double>(_phase), 1.2);
    set_process(true);
    DestructibleBody::_enter_tree();
}

DogHouse* DogTarget::shelter() const {
    return _shelter ? dynamic_cast<DogHouse*>(platform::Object::from_id(_shelter)) : nullptr;
}

bool DogTarget::is_sheltered() const { return shelter() != nullptr; }

void DogTarget::_place_in_shelter() {
    DogHouse* house = shelter();
    if (house == nullptr) return;
    const platform::Transform2D t = house->global_transform();
    set_global_position(t.xform(house->dog_offset()));
    set_rotation(house->global_rotation());
}

void DogTarget::enter_shelter(DogHouse* house) {
    // A second entry while sheltered would save the zeroed layer and mask, and the dog would come
    // out colliding with nothing.
    if (is_sheltered() || house == nullptr) return;
    _shelter = house->instance_id();
    _saved_layer = collision_layer();
    _saved_mask = collision_mask();
    _saved_z = z_index();
    set_frozen(true);
    set_collision_layer(0);
    set_collision_mask(0);
    set_z_index(house->z_index() + 1);
    _place_in_shelter();
    _shelter_destroyed = house->destroyed.connect(this, [this]() { leave_shelter(); });
    _shelter_exiting = house->tree_exiting.connect(
        this, [this]() { leave_shelter(); }, platform::ConnectFlags::ONE_SHOT);
}

void DogTarget::leave_shelter() {
    DogHouse* house = shelter();
    if (house == nullptr) return;
    // The final place and velocity are read from the house before `_shelter` is cleared, since
    // clearing it makes `shelter` answer nullptr.
    _place_in_shelter();
    // A destroyed house is already frozen when it signals, so its remembered velocity is used and
    // the dog flies on as the house did.
    const Vec2 velocity = house->last_linear_velocity();
    house->destroyed.disconnect(_shelter_destroyed);
    house->tree_exiting.disconnect(_shelter_exiting);
    _shelter = 0;
    set_collision_layer(_saved_layer);
    set_collision_mask(_saved_mask);
    set_z_index(_saved_z);
    set_frozen(false);
    set_linear_velocity(velocity);
    set_sleeping(false);
    _surprise = 0.45;
    _refresh_expression();
    queue_redraw();
}

void DogTarget::apply_frost(double duration) {
    if (is_destroyed() || is_sheltered() || is_queued_for_deletion() || duration <= 0.0) return;
    // Only the first frost saves the frozen state. A renewal would save the frost's own freeze,
    // and the dog would stay frozen after thawing.
    if (_frost_time_left <= 0.0) _frozen_before_frost = is_frozen();
    // Frosts overlap rather than add up: with 2 s left, a new 1.5 s leaves 2 s and a new 3 s makes
    // it 3 s.
    _frost_time_left = std::max(_frost_time_left, duration);
    _bark_time = 0.0;
    bark_interrupted.emit();
    set_linear_velocity({});
    set_angular_velocity(0.0f);
    set_frozen(true);
    queue_redraw();
}

void DogTarget::show_bark(double duration) {
    if (is_destroyed() || is_queued_for_deletion()) return;
    _bark_time = duration;
    if (_surprise <= 0.0) _expression = "bark";
    queue_redraw();
}

void DogTarget::receive_hit(float strength) {
    if (is_sheltered() || !passes_hit_test(strength)) return;
    if (_shield_active) {
        _shield_active = false;
        // While the cooldown lasts, further contacts of the same blow fail the hit test, so one
        // strike can't take both the shield and the dog.
        _start_cooldown();
        impact_received.emit(strength);
        _surprise = 0.45;
        _expression = "hit";
        queue_redraw();
        // The burst becomes a sibling of this dog, so it waits for the deferred queue instead of
        // changing the parent's children in the middle of a hit.
        platform::call_deferred(this, [this]() { _show_burst(48.0f, 0.32, {}); });
        return;
    }
    DestructibleBody::receive_hit(strength);
}

// During the grace after a jump, static bodies on the ground layer are ignored, so landing isn't
// judged as a strike; blocks and cats are not filtered out here.
bool DogTarget::ignores_contact_with(const platform::CollisionObject* other) const {
    if (_ground_grace <= 0.0 || other == nullptr) return false;
    return dynamic_cast<const platform::StaticBody*>(other) != nullptr &&
           (other->collision_layer() & ActorTemplates::LAYER_GROUND) != 0;
}

void DogTarget::_physics_process(double delta) {
    // A sheltered dog only follows its house: the base step is skipped, and the frost, jump and
    // grace timers below stand still until it comes out.
    if (is_sheltered()) {
        _place_in_shelter();
        return;
    }
    DestructibleBody::_physics_process(delta);
    if (_frost_time_left > 0.0) {
        _frost_time_left = std::max(0.0, _frost_time_left - delta);
        if (_frost_time_left <= 0.0 && !is_destroyed()) {
            set_frozen(_frozen_before_frost);
            set_sleeping(false);
        }
    }
    _jump_cooldown = std::max(0.0, _jump_cooldown - delta);
    _ground_grace = std::max(0.0, _ground_grace - delta);
    _try_jump();
}

void DogTarget::_try_jump() {
    if (kind() != "jumper" || is_destroyed() || is_frozen() || is_under_frost() ||
        age() < spawn_grace_seconds)
        return;
    if (_jumps_used >= MAX_JUMPS || _jump_cooldown > 0.0) return;
    // The dog must be resting on something: vertical speed within 35 px/s and at least one
    // contact, so it can't jump again in mid-air.
    if (std::abs(linear_velocity().y) > MIN_IMPACT_SPEED || !is_touching_anything() || parent() == nullptr)
        return;
    const Vec2 here = global_position();
    for (platform::Node* n : parent()->children()) {
        CatProjectile* cat = CatProjectile::of(n);
        if (cat == nullptr || !cat->was_launched() || cat->is_queued_for_deletion()) continue;
        const Vec2 to_dog = here - cat->global_position();
        if (to_dog.length() > JUMP_PROXIMITY) continue;
        // The dot product is the speed at which the cat closes in. A cat flying at 200 px/s
        // straight at the dog counts as 200 and triggers the jump; at 45 degrees to that line it
        // counts as about 141 and doesn't.
        if (cat->linear_velocity().dot(to_dog.normalized()) < 150.0f) continue;
        ++_jumps_used;
        _jump_cooldown = JUMP_COOLDOWN;
        _ground_grace = JUMP_GROUND_GRACE;
        _surprise = 0.42;
        _expression = "hit";
        set_sleeping(false);
        // Scaling by the mass makes the velocity change 285 px/s upward for a dog of any mass; y
        // grows downward.
        apply_central_impulse(Vec2{0.0f, -JUMP_SPEED} * mass());
        _show_burst(34.0f, 0.3, {0.0f, 25.0f});
        // The burst was just added to the very children this loop walks, so the loop must end
        // here.
        return;
    }
}

void DogTarget::_process(double delta) {
    _visual_time += delta;
    _surprise = std::max(0.0, _surprise - delta);
    _alert = std::max(0.0, _alert - delta);
    _bark_time = std::max(0.0, _bark_time - delta);
    _bark_cooldown = std::max(0.0, _bark_cooldown - delta);
    _alert_scan_left -= delta;
    if (_alert_scan_left <= 0.0) {
        _alert_scan_left += ALERT_SCAN_INTERVAL;
        // Carries a small overshoot over but drops a big one: -0.02 becomes 0.10, while -0.30
        // would still be -0.18 and is reset to 0.12, so a long frame isn't followed by a run of
        // catch-up scans.
        if (_alert_scan_left <= 0.0) _alert_scan_left = ALERT_SCAN_INTERVAL;
        _alert_scan();
    }
    _idle_bark_delay -= delta;
    if (_idle_bark_delay <= 0.0) {
        // The next try comes 4 to 8 s later, by the dog's phase, even if this one stays silent
        // because the dog is busy.
        _idle_bark_delay = 4.0 + std::fmod(static_cast<double>(_phase), 4.0);
        if (!is_alert() && !is_barking() && !is_under_frost() && !is_destroyed() && !is_queued_for_deletion())
            idle_bark_requested.emit();
    }
    _refresh_expression();
    queue_redraw();
}

namespace {

// The cats among `parent`'s children, in child order, sorted out once per frame for all the dogs
// under that parent: in a yard of a few hundred bodies, casting every sibling for every dog at each
// scan cost tens of milliseconds. Found again whenever the frame or the number of children changes.
const std::vector<platform::ObjectId>& cats_among(const platform::Node& parent) {
    struct Found {
        const platform::SceneTree* tree = nullptr;
        uint64_t frame = 0;
        platform::ObjectId parent = 0;
        size_t children = 0;
        std::vector<platform::ObjectId> cats;
    };
    // One entry serves all callers, so dogs under different parents replace each other's list, and
    // the returned reference holds only until the next refill.
    static Found found;
    const platform::SceneTree* tree = parent.tree();
    const uint64_t frame = tree != nullptr ? tree->process_frames() : 0;
    // Without a tree the frame number would stay 0 and never tell the list is old, so it is then
    // rebuilt on each call.
    if (found.tree != tree || found.frame != frame || found.parent != parent.instance_id() ||
        found.children != parent.children().size() || tree == nullptr) {
        found = {tree, frame, parent.instance_id(), parent.children().size(), {}};
        for (platform::Node* n : parent.children())
            if (CatProjectile::of(n) != nullptr) found.cats.push_back(n->instance_id());
    }
    return found.cats;
}

}  // namespace

void DogTarget::_alert_scan() {
    if (is_destroyed() || is_queued_for_deletion() || is_under_frost() || !can_process() ||
        parent() == nullptr)
        return;
    const Vec2 here = global_position();
    for (platform::ObjectId id : cats_among(*parent())) {
        // The ids are of nodes, and ids are never reused: a live object under one is still that node.
        platform::Object* object = platform::Object::from_id(id);
        CatProjectile* cat =
            object != nullptr ? CatProjectile::of(static_cast<platform::Node*>(object)) : nullptr;
        // The list may be older than the cat's current state, so its parent, launch and pending
        // deletion are checked afresh for each dog.
        if (cat == nullptr || cat->parent() != parent() || !cat->was_launched() ||
            cat->is_queued_for_deletion())
            continue;
        const Vec2 to_dog = here - cat->global_position();
        if (to_dog.length() >= BARK_PROXIMITY) continue;
        if (cat->linear_velocity().dot(to_dog.normalized()) <= 100.0f) continue;
        // Twice the scan interval, so the alert look doesn't flicker between scans while the cat
        // keeps coming.
        _alert = 0.24;
        _request_bark(cat);
        // The first matching cat in child order wins, not the nearest. Leaving at once also means
        // the shared list isn't read after the bark's listeners have run.
        return;
    }
}

void DogTarget::_request_bark(platform::CollisionObject* cat) {
    if (_bark_cooldown > 0.0 || _bark_time > 0.0) return;
    // The count belongs to the latest cat only, so turning to another one starts it afresh.
    if (cat->instance_id() != _last_cat) {
        _last_cat = cat->instance_id();
        _barks_at_cat = 0;
    }
    if (_barks_at_cat >= MAX_BARKS_PER_CAT) return;
    ++_barks_at_cat;
    _bark_cooldown = bark_cooldown_seconds;
    bark_requested.emit(cat);
    // The voice answers at once through show_bark; silence means it refused, so stop trying at this cat.
    if (_bark_time <= 0.0) _barks_at_cat = MAX_BARKS_PER_CAT;
}

// The order is the priority: a hit look hides a bark, and a bark hides the alert look.
void DogTarget::_refresh_expression() {
    if (_surprise > 0.0) {
        _expression = "hit";
    } else if (_bark_time > 0.0) {
        _expression = "bark";
    } else if (_alert > 0.0) {
        _expression = "alert";
    } else {
        _expression = "idle";
    }
}

void DogTarget::_show_burst(float radius, double lifetime, Vec2 offset) {
    // The shield's burst arrives through the deferred queue, by which time the dog may have left
    // the tree.
    if (!is_inside_tree() || parent() == nullptr) return;
    auto burst = std::make_unique<AbilityBurst>();
    burst->radius = radius;
    burst->color = accent_color();
    burst->lifetime = lifetime;
    burst->set_position(global_position() + offset);
    parent()->add_child(std::move(burst));
}

void DogTarget::_show_echo() {
    if (!is_inside_tree() || parent() == nullptr || parent()->is_queued_for_deletion()) return;
    auto echo = std::make_unique<HeroHitEcho>();
    echo->definition = definition;
    echo->set_position(global_position());
    echo->initial_rotation = global_rotation();
    // The body is frozen by the time the echo is made, so the velocity from before the freeze
    // carries the echo on.
    echo->drift_velocity = last_linear_velocity();
    echo->visual_time = _visual_time;
    echo->phase = _phase;
    echo->set_z_index(2);
    parent()->add_child(std::move(echo));
}

void DogTarget::_destroyed_hook() {
    _show_echo();
    defeated.emit();
}

void DogTarget::_draw(platform::Canvas& canvas) {
    using platform::Color;
    using platform::Vec2;
    const float vt = static_cast<float>(_visual_time);
    // Breathing: at its peak the dog is 1.026 wide and 0.974 tall, and the 0.26 px shift downward
    // takes back part of the lift at its feet.
    const float b = 0.026f * std::sin(2.3f * vt + _phase);
    Vec2 scale{1.0f + b, 1.0f - b};
    if (_expression == "hit") scale = scale * Vec2{0.95f, 1.06f};
    const float tilt = 0.028f * std::sin(1.6f * vt + _phase);
    canvas.set_transform(Vec2{0.0f, 10.0f * b}, tilt, scale);
    HeroVisual::paint(canvas, "dog", kind(), definition ? definition->fur_color : Color::hex("e9dfc3"),
                      definition ? definition->accent_color : Color::hex("95715a"), _visual_time, _phase,
                      _expression, _shield_active);
    // Back to the plain frame, so the frost ring neither breathes nor tilts with the dog.
    canvas.reset_transform();
    if (is_under_frost()) {
        canvas.draw_circle({}, 29.0f, Color{0.5f, 0.88f, 1.0f, 0.28f});
        canvas.draw_arc({}, 30.0f, 0.0f, 2.0f * std::numbers::pi_v<float>, 48, Color::hex("a2eeff"), 2.5f);
        for (int k = 0; k < 6; ++k) {
            const Vec2 u = Vec2::from_angle(static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f);
            canvas.draw_line(u * 16.0f, u * 29.0f, Color::hex("d4faff"), 2.0f);
        }
    }
}

}  // namespace khv::game
