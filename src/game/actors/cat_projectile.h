#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/actors/impact_tracked.h"
#include "game/actors/slingshot_projectile.h"
#include "game/data/character_definition.h"
#include "platform/core/signal.h"

namespace khv::game {

class CatAbility;

// One cat: frozen in the slingshot until launched, then a ballistic body that meows while airborne, notices
// its first contact, and carries its kind's ability (its child "Ability"; the bomb's blast and the zigzag
// wave are the cat's own). It hurts any frost-bound dog it touches.
class CatProjectile : public SlingshotProjectile, public ImpactTracked {
public:
    static constexpr float RADIUS = 23.0f;
    static constexpr double TRAIL_LIFETIME = 0.55;
    static constexpr double MEOW_INTERVAL = 0.68;
    static constexpr int MAX_MEOWS = 5;
    static constexpr float AIRBORNE_SPEED = 60.0f;  // px/s

    explicit CatProjectile(std::string name = "Cat");
    ~CatProjectile() override;

    // `node` as a cat, or nullptr; as a dynamic_cast would answer, without comparing type names.
    static CatProjectile* of(platform::Node* node);

    std::optional<CharacterDefinition> definition;
    float blast_radius = 190.0f;         // px, 100 to 300
    double wave_duration = 1.5;          // s, 1.0 to 2.0
    double wave_frequency = 2.0;         // Hz, 1.5 to 3.5
    float wave_acceleration = 10000.0f;  // px/s², 1000 to 18000

    std::string kind() const { return definition ? definition->id : "classic"; }
    platform::Color accent_color() const;
    platform::Color fur_color() const;
    CatAbility* ability() const { return _ability; }

    void set_aiming(bool aiming) override;
    bool is_aiming() const { return _aiming; }
    // Unfreezes the cat and throws it at `velocity` (px/s).
    void launch(platform::Vec2 velocity) override;
    bool was_launched() const { return _launched; }
    bool has_contacted() const { return _contacted; }
    bool ability_spent() const { return _ability_spent; }
    bool can_activate_ability() const;
    // Carries the ability out when available; answers whether it did.
    bool activate_ability();
    // Turns this cat into a small, spent fragment of a split.
    void make_fragment();
    float projectile_scale() const { return _scale; }
    // The zigzag wave's sideways displacement (px) after `time` s of flight thrown at `initial_velocity`.
    platform::Vec2 trajectory_offset(double time, platform::Vec2 initial_velocity) const override;

    bool is_airborne() const;
    // The velocity (px/s) as the last frame update saw it: what the drawing shows.
    platform::Vec2 shown_velocity() const { return _shown_velocity; }
    int meow_count() const { return _meow_count; }
    double airborne_time() const { return _airborne_time; }
    const std::string& expression() const { return _expression; }
    double visual_time() const { return _visual_time; }
    float visual_phase() const { return _phase; }
    const std::vector<platform::Vec2>& trail_points() const { return _trail_points; }
    bool wave_finished() const { return _wave_finished; }
    double flight_age() const { return _flight_age; }

    platform::Signal<> ability_used;
    platform::Signal<> ability_availability_changed;
    platform::Signal<> meow_requested;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;
    void _integrate_forces(platform::PhysicsBodyState& state) override;
    void _draw(platform::Canvas& canvas) override;

private:
    void _request_meow();
    void _refresh_expression();
    void _detonate();

    CatAbility* _ability = nullptr;
    std::string _expression = "idle";
    std::vector<platform::Vec2> _trail_points;
    std::vector<double> _trail_ages;
    platform::Vec2 _wave_normal{0.0f, -1.0f};
    platform::Vec2 _blast_origin;
    double _visual_time = 0.0;
    double _airborne_time = 0.0;
    double _mouth_timer = 0.0;
    double _hit_timer = 0.0;
    double _flight_age = 0.0;
    float _phase = 0.0f;
    float _scale = 1.0f;
    int _meow_count = 0;
    // is_airborne() and the velocity as the frame update (or the launch) last saw them: the drawing
    // reads these, not the physics world, which may be solving the next step meanwhile.
    bool _shown_airborne = false;
    platform::Vec2 _shown_velocity;
    bool _launched = false;
    bool _ability_spent = false;
    bool _aiming = false;
    bool _contacted = false;
    bool _wave_finished = false;
};

}  // namespace khv::game
