#pragma once

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
class PhysicsBodyState;
}  // namespace khv::platform

namespace khv::game {

class CatProjectile;
class DogTarget;
class WoodenBlock;

// The in-flight ability of a cat, its child "Ability". The cat asks it whether it can act, activates it,
// lets it steer in each force-integration step, stops it at the first contact, and has it draw its effect.
// The bodies it looks at are the cat's siblings, in their order.
class CatAbility : public platform::Node {
public:
    explicit CatAbility(std::string name = "Ability");

    float dash_speed = 1600.0f;           // px/s, classic
    float dive_speed = 1450.0f;           // px/s, heavy
    float wind_radius = 260.0f;           // px
    float wind_speed = 760.0f;            // px/s
    float magnet_radius = 290.0f;         // px
    double magnet_duration = 1.4;         // s
    float magnet_acceleration = 2600.0f;  // px/s²
    float frost_radius = 250.0f;          // px
    double frost_duration = 2.4;          // s
    double ghost_duration = 1.15;         // s
    double homing_duration = 1.35;        // s
    float homing_turn_speed = 6.0f;       // rad/s
    float split_angle = 0.34f;            // rad

    bool can_activate() const;
    // The kind's action; the cat has already marked its ability spent.
    void activate();
    // Records the cat's speed and steers while homing; the cat calls it at the end of its integration step.
    void integrate(platform::PhysicsBodyState& state);
    void stop_on_contact();
    // Draws the running effect in the cat's frame.
    void draw_effect(platform::Canvas& canvas) const;

    double time_left() const { return _time_left; }
    float last_speed() const { return _last_speed; }
    double effect_age() const { return _effect_age; }
    DogTarget* homing_target() const;
    size_t ghost_block_count() const { return _ghost_blocks.size(); }

    CatProjectile* cat() const;
    // The cat's travel direction: its velocity's, or straight right when almost still.
    platform::Vec2 direction() const;
    // The nearest dog that is still in play among the cat's siblings (first of equals), or nullptr.
    DogTarget* nearest_dog() const;
    static bool is_valid_dog(const DogTarget* dog);
    // Whether the cat overlaps the block (its centre within its radius + 2 px of the block's rectangle).
    bool overlaps(const WoodenBlock& block) const;

protected:
    void _physics_process(double delta) override;
    void _exit_tree() override;

private:
    void _start_effect(double duration);
    void _burst(float radius);
    void _split();
    void _gust();
    void _pull_blocks();
    void _freeze_dogs();
    void _pass_through_blocks();
    void _release_ghost_blocks(bool all);

    std::vector<platform::ObjectId> _ghost_blocks;
    platform::ObjectId _homing_target = 0;
    double _time_left = 0.0;
    double _effect_age = 0.0;
    float _last_speed = 0.0f;
};

}  // namespace khv::game
