/*
 * Gives a cat its special power, chosen by the kind string of the cat that is its parent node.
 * activate applies the immediate part and, for most kinds, starts a timer. _physics_process runs
 * that timer down and applies the magnet's pull, integrate steers a homing cat, and draw_effect
 * reads the same timer for the picture. The cat is looked up through the parent on each use, so a
 * detached ability finds null and does nothing. Dogs and blocks remembered between steps are held
 * as instance ids, not pointers, because they may be deleted meanwhile.
 */
#include "game/actors/cat_ability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/actors/actor_templates.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/destructible_body.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/effects/ability_burst.h"
#include "platform/core/deferred_queue.h"
#include "platform/physics/physics_body_state.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Vec2;

CatAbility::CatAbility(std::string name) : Node(std::move(name)) {}

CatProjectile* CatAbility::cat() const { return dynamic_cast<CatProjectile*>(parent()); }

namespace {
// At 1 px/s or less the velocity has no dependable direction, so the heading falls back to the
// right.
Vec2 heading(Vec2 velocity) { return velocity.length() > 1.0f ? velocity.normalized() : Vec2{1, 0}; }
}  // namespace

Vec2 CatAbility::direction() const {
    const CatProjectile* c = cat();
    return c == nullptr ? Vec2{1, 0} : heading(c->linear_velocity());
}

// A dog queued for deletion can still be among the parent's children, hence the extra test.
bool CatAbility::is_valid_dog(const DogTarget* dog) {
    return dog != nullptr && !dog->is_destroyed() && !dog->is_queued_for_deletion();
}

// Searches the cat's siblings, so dogs must share its parent. The first usable dog is taken
// whatever its distance, and later ones must be strictly nearer, so a tie goes to the earlier
// child.
DogTarget* CatAbility::nearest_dog() const {
    const CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return nullptr;
    DogTarget* best = nullptr;
    float best_distance = 0.0f;
    for (platform::Node* n : c->parent()->children()) {
        auto* dog = dynamic_cast<DogTarget*>(n);
        if (!is_valid_dog(dog)) continue;
        const float d = dog->global_position().distance_to(c->global_position());
        if (best == nullptr || d < best_distance) {
            best = dog;
            best_distance = d;
        }
    }
    return best;
}

DogTarget* CatAbility::homing_target() const {
    return _homing_target ? dynamic_cast<DogTarget*>(platform::Object::from_id(_homing_target)) : nullptr;
}

// Homing is the one kind with a condition: there must be a dog to chase. activate does not repeat
// this check, so callers have to ask first.
bool CatAbility::can_activate() const {
    const CatProjectile* c = cat();
    const std::string kind = c ? c->kind() : "classic";
    if (kind == "classic" || kind == "splitter" || kind == "heavy" || kind == "wind" || kind == "magnet" ||
        kind == "frost" || kind == "ghost")
        return true;
    if (kind == "homing") return nearest_dog() != nullptr;
    return false;
}

// A new effect replaces the time left instead of adding to it. Physics processing must be switched
// on here because _physics_process turns itself off when an effect ends.
void CatAbility::_start_effect(double duration) {
    _time_left = duration;
    _effect_age = 0.0;
    set_physics_process(true);
}

// The burst is added beside the cat, not under it, so it stays where the ability fired while the
// cat flies on.
void CatAbility::_burst(float radius) {
    CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return;
    auto burst = std::make_unique<AbilityBurst>();
    burst->radius = radius;
    burst->kind = c->kind();
    burst->direction = direction();
    burst->color = c->accent_color();
    burst->set_position(c->global_position());
    c->parent()->add_child(std::move(burst));
}

void CatAbility::activate() {
    CatProjectile* c = cat();
    if (c == nullptr) return;
    const std::string kind = c->kind();
    const Vec2 v = c->linear_velocity();
    if (kind == "classic") {
        // The larger of the two speeds is used, so a cat already faster than dash_speed is not
        // slowed down.
        c->set_linear_velocity(direction() * std::max(dash_speed, v.length()));
        _start_effect(0.45);
        _burst(50.0f);
    } else if (kind == "splitter") {
        // The split adds nodes to the cat's parent, so it waits for the deferred queue rather than
        // changing the child list in the middle of the current call.
        platform::call_deferred(this, [this]() { _split(); });
    } else if (kind == "heavy") {
        // The dive keeps 15% of the sideways speed and replaces the vertical speed. The doubled
        // mass is not undone when the timer ends.
        c->set_linear_velocity({0.15f * v.x, dive_speed});
        c->set_mass(c->mass() * 2.0f);
        _start_effect(0.65);
        _burst(60.0f);
    } else if (kind == "wind") {
        _gust();
    } else if (kind == "magnet") {
        _start_effect(magnet_duration);
    } else if (kind == "frost") {
        _freeze_dogs();
    } else if (kind == "ghost") {
        _pass_through_blocks();
    } else if (kind == "homing") {
        DogTarget* target = nearest_dog();
        _homing_target = target ? target->instance_id() : 0;
        _start_effect(homing_duration);
    }
}

void CatAbility::_split() {
    CatProjectile* c = cat();
    // The cat may have left the tree or been queued for deletion between activate and this
    // deferred call, so its state is checked again.
    if (!is_inside_tree() || c == nullptr || c->is_queued_for_deletion() || c->parent() == nullptr) return;
    const Vec2 v = c->linear_velocity();
    const Vec2 d = direction();
    // This is the normal to the heading. For a cat flying right, d is (1, 0) and n is (0, -1),
    // which puts the pieces 42 px below and above it.
    const Vec2 n{d.y, -d.x};
    c->make_fragment();
    for (int side : {-1, 1}) {
        auto piece = ActorTemplates::cat(c->definition ? &*c->definition : nullptr,
                                         c->global_position() + n * (42.0f * static_cast<float>(side)));
        CatProjectile* fragment = c->parent()->add_child(std::move(piece));
        fragment->make_fragment();
        // The pieces start close to the original cat and would knock each other off course. The
        // second pass also meets the first piece, so by the end the three ignore one another.
        for (platform::Node* other : c->parent()->children()) {
            auto* other_cat = dynamic_cast<CatProjectile*>(other);
            if (other_cat != nullptr && other_cat != fragment)
                fragment->add_collision_exception_with(other_cat);
        }
        fragment->launch(v.rotated(static_cast<float>(side) * split_angle));
    }
    _burst(72.0f);
}

void CatAbility::_gust() {
    _start_effect(0.55);
    CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return;
    // The gust leans upwards: a heading of (1, 0) becomes (1, -0.65), about (0.84, -0.54) once
    // normalized.
    const Vec2 g = (direction() + Vec2{0.0f, -0.65f}).normalized();
    const std::vector<platform::Node*> siblings = c->parent()->children();
    for (platform::Node* n : siblings) {
        auto* body = dynamic_cast<DestructibleBody*>(n);
        if (body == nullptr || body->is_destroyed() || body->is_queued_for_deletion()) continue;
        const float d = body->global_position().distance_to(c->global_position());
        if (d > wind_radius) continue;
        // Strength falls in a straight line from full at the cat to 40% at wind_radius; halfway
        // out it is 70%. Multiplying the impulse by the mass gives light and heavy bodies the same
        // change of speed.
        const float strength = wind_speed * (1.0f - 0.6f * d / wind_radius);
        body->set_sleeping(false);
        body->apply_central_impulse(g * strength * body->mass());
    }
    _burst(wind_radius);
}

void CatAbility::_pull_blocks() {
    CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return;
    for (platform::Node* n : c->parent()->children()) {
        auto* block = dynamic_cast<WoodenBlock*>(n);
        if (block == nullptr || block->is_destroyed() || block->is_queued_for_deletion()) continue;
        const Vec2 to_cat = c->global_position() - block->global_position();
        const float d = to_cat.length();
        // Below 1 px the division by d would give no useful direction. Beyond that the pull fades
        // to zero at magnet_radius, being half of magnet_acceleration at half the radius, and the
        // mass factor makes it an acceleration equal for all blocks. The force is applied anew on
        // each physics step while the timer runs.
        if (d < 1.0f || d > magnet_radius) continue;
        block->set_sleeping(false);
        block->apply_central_force(to_cat / d * magnet_acceleration * (1.0f - d / magnet_radius) *
                                   block->mass());
    }
}

// The 0.55 s timer is for the picture around the cat; how long the dogs are affected is set by
// frost_duration.
void CatAbility::_freeze_dogs() {
    _start_effect(0.55);
    CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return;
    const std::vector<platform::Node*> siblings = c->parent()->children();
    for (platform::Node* n : siblings) {
        auto* dog = dynamic_cast<DogTarget*>(n);
        if (!is_valid_dog(dog)) continue;
        if (dog->global_position().distance_to(c->global_position()) <= frost_radius)
            dog->apply_frost(frost_duration);
    }
    _burst(frost_radius);
}

void CatAbility::_pass_through_blocks() {
    CatProjectile* c = cat();
    if (c == nullptr || c->parent() == nullptr) return;
    for (platform::Node* n : c->parent()->children()) {
        auto* block = dynamic_cast<WoodenBlock*>(n);
        // Blocks that already have an exception are not recorded, so the later release removes
        // only exceptions added here.
        if (block == nullptr || block->is_destroyed() || c->has_collision_exception_with(block)) continue;
        c->add_collision_exception_with(block);
        _ghost_blocks.push_back(block->instance_id());
    }
    _start_effect(ghost_duration);
}

// Tests a circle against a turned rectangle by moving the cat's centre into the block's frame and
// clamping it to the block. With half extents (50, 20) and a centre at (80, 10), the nearest point
// is (50, 10) and the distance 30. The extra 2 px keeps a cat that barely touches counted as
// overlapping.
bool CatAbility::overlaps(const WoodenBlock& block) const {
    const CatProjectile* c = cat();
    if (c == nullptr) return false;
    const Vec2 local = block.global_transform().affine_inverse().xform(c->global_position());
    const Vec2 half = block.size * 0.5f;
    const Vec2 nearest{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y)};
    return nearest.distance_to(local) <= CatProjectile::RADIUS * c->projectile_scale() + 2.0f;
}

// Returning true drops the id from the list. Unless all is set, a block the cat still overlaps is
// kept, because restoring the collision there would make the physics force the two apart.
void CatAbility::_release_ghost_blocks(bool all) {
    CatProjectile* c = cat();
    std::erase_if(_ghost_blocks, [&](platform::ObjectId id) {
        auto* block = dynamic_cast<WoodenBlock*>(platform::Object::from_id(id));
        if (block == nullptr || c == nullptr) return true;
        if (!all && overlaps(*block)) return false;
        c->remove_collision_exception_with(block);
        return true;
    });
}

void CatAbility::_physics_process(double delta) {
    _effect_age += delta;
    _time_left = std::max(0.0, _time_left - delta);
    // When the time is up, processing goes on only while ghost blocks remain, so a cat inside a
    // block stays able to pass until it is clear of it.
    if (_time_left <= 0.0) {
        _release_ghost_blocks(false);
        set_physics_process(!_ghost_blocks.empty());
        return;
    }
    const CatProjectile* c = cat();
    if (c != nullptr && c->kind() == "magnet") _pull_blocks();
}

// No further steps will run the gradual release once the node leaves the tree, so the exceptions
// are removed at once, overlap or not.
void CatAbility::_exit_tree() { _release_ghost_blocks(true); }

void CatAbility::integrate(platform::PhysicsBodyState& state) {
    const Vec2 v = state.linear_velocity();
    _last_speed = v.length();
    const CatProjectile* c = cat();
    if (_time_left <= 0.0 || c == nullptr || c->kind() != "homing") return;
    DogTarget* target = homing_target();
    // If the chosen dog is gone, the nearest remaining one takes its place in the same step.
    if (!is_valid_dog(target)) {
        target = nearest_dog();
        _homing_target = target ? target->instance_id() : 0;
    }
    if (target == nullptr) return;
    const Vec2 offset = target->global_position() - c->global_position();
    if (offset.length() < 1.0f || _last_speed < 1.0f) return;
    const float limit = homing_turn_speed * static_cast<float>(state.step_seconds());
    // atan2 of cross and dot gives the signed angle from the velocity to the dog, between -pi and
    // pi, so the cat takes the shorter way round. The clamp limits the turn per step: at 3 rad/s
    // and a 1/60 s step it would be 0.05 rad. Rotating the velocity leaves its speed unchanged.
    const float angle = std::clamp(std::atan2(v.cross(offset), v.dot(offset)), -limit, limit);
    state.set_linear_velocity(v.rotated(angle));
}

// Contact ends just the two kinds that keep acting on motion. A ghost cat must not be stopped
// here, since its blocks are released by _physics_process.
void CatAbility::stop_on_contact() {
    const CatProjectile* c = cat();
    if (c == nullptr) return;
    const std::string kind = c->kind();
    if (kind == "homing" || kind == "magnet") {
        _time_left = 0.0;
        set_physics_process(false);
    }
}

void CatAbility::draw_effect(platform::Canvas& canvas) const {
    using platform::Color;
    using platform::Vec2;
    const CatProjectile* c = cat();
    if (c == nullptr || (_time_left <= 0.0 && _ghost_blocks.empty())) return;
    const float pi = std::numbers::pi_v<float>;
    const float age = static_cast<float>(_effect_age);
    const Color tint = c->accent_color();
    const std::string kind = c->kind();
    // Directions are worked out in the world and drawn in the cat's turning frame.
    const platform::Transform2D to_local = c->global_transform().affine_inverse();
    // basis_xform applies no translation, as a direction has no position.
    const Vec2 dir = to_local.basis_xform(heading(c->shown_velocity()));
    const float radius = CatProjectile::RADIUS;
    auto speed_trail = [&](float length) {
        const Vec2 back = -dir;
        const Vec2 side{-back.y, back.x};
        canvas.draw_line(back * 22.0f, back * length, tint.with_alpha(0.4f), 17.0f);
        canvas.draw_line(back * 25.0f, back * (0.85f * length), tint.lightened(0.6f).with_alpha(0.85f), 5.0f);
        for (float s : {-24.0f, 24.0f})
            canvas.draw_line(back * 16.0f + side * s, back * (0.68f * length) + side * s,
                             tint.with_alpha(0.65f), 3.5f);
    };
    if (kind == "magnet") {
        for (int i = 0; i < 3; ++i) {
            // Three rings run a third of a cycle apart. Keeping the fraction of p makes each
            // shrink from magnet_radius to 34 px and start again, and the sine fades it out at
            // both ends so the jump is not seen.
            float p = 1.8f * age + static_cast<float>(i) / 3.0f;
            p -= std::floor(p);
            const float r = magnet_radius + (34.0f - magnet_radius) * p;
            const float opacity = 0.7f * std::sin(pi * p);
            canvas.draw_arc({}, r, 0.0f, 2.0f * pi, 64, tint.with_alpha(0.6f * opacity), 3.0f);
            for (int s = 0; s < 6; ++s) {
                const float a = static_cast<float>(s) * pi / 3.0f + 0.35f * age;
                const Vec2 at = Vec2::from_angle(a) * r;
                const Vec2 in = -Vec2::from_angle(a);
                for (float barb : {-0.5f, 0.5f})
                    canvas.draw_line(at, at - in.rotated(barb) * 18.0f, tint.with_alpha(opacity), 3.5f);
            }
        }
    } else if (kind == "ghost") {
        // The farthest copy is drawn first, at 84, 56 and 28 px behind the cat, with fill opacity
        // rising from 0.10 to 0.18.
        for (int i = 3; i >= 1; --i) {
            const Vec2 at = -dir * (28.0f * static_cast<float>(i));
            canvas.draw_circle(at, radius + 6.0f, tint.with_alpha(0.22f - 0.04f * static_cast<float>(i)));
            canvas.draw_arc(at, radius + 6.0f, 0.0f, 2.0f * pi, 40,
                            tint.with_alpha(0.6f - 0.12f * static_cast<float>(i)), 2.5f);
        }
        canvas.draw_circle({}, radius + 12.0f, tint.with_alpha(0.18f));
        canvas.draw_arc({}, radius + 18.0f, 5.0f * age, 5.0f * age + 1.4f * pi, 36, tint, 4.0f);
    } else if (kind == "homing") {
        const DogTarget* target = homing_target();
        if (is_valid_dog(target)) {
            const Vec2 at = to_local.xform(target->global_position());
            const float r = 42.0f + 4.0f * std::sin(10.0f * age);
            canvas.draw_arc(at, r, 0.0f, 2.0f * pi, 48, tint, 3.0f);
            for (int q = 0; q < 4; ++q) {
                const Vec2 u = Vec2::from_angle(static_cast<float>(q) * pi / 2.0f);
                canvas.draw_line(at + u * (r - 8.0f), at + u * (r + 12.0f), tint, 3.0f);
            }
            const float length = at.length();
            const Vec2 u = at.normalized();
            // Dots 30 px apart move towards the dog at 90 px/s. fmod wraps the offset every third
            // of a second, when each dot has reached its neighbour's place, so the flow looks
            // unbroken; it stops at the target ring.
            for (float s = std::fmod(90.0f * age, 30.0f); s < length - r; s += 30.0f)
                canvas.draw_circle(u * s, 2.5f, tint);
        }
        speed_trail(75.0f);
    } else if (kind == "classic" || kind == "heavy") {
        speed_trail(kind == "classic" ? 150.0f : 180.0f);
    } else if (kind == "wind" || kind == "frost") {
        const float r = radius + 16.0f + 4.0f * std::sin(12.0f * age);
        canvas.draw_arc({}, r, 3.0f * age, 3.0f * age + 0.8f * 2.0f * pi, 48, tint, 4.0f);
    }
}

}  // namespace khv::game
