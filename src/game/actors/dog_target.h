#pragma once

#include <optional>
#include <string>

#include "game/actors/destructible_body.h"
#include "game/data/character_definition.h"

namespace khv::game {

class DogHouse;

// One dog: the round's target. It may sit in a house (untouchable, riding along until the house breaks),
// looks alert and barks at incoming cats, barks now and then when idle, can be frozen by frost, and by kind
// carries a shield ("armored") or hops out of the way ("jumper"). Knocked out by its first hit that no
// shield absorbs, it leaves a hit echo and emits `defeated`.
class DogTarget : public DestructibleBody {
public:
    static constexpr float RADIUS = 25.0f;
    static constexpr float JUMP_PROXIMITY = 260.0f;
    static constexpr double JUMP_COOLDOWN = 1.8;
    static constexpr int MAX_JUMPS = 2;
    static constexpr int MAX_BARKS_PER_CAT = 2;
    static constexpr float BARK_PROXIMITY = 550.0f;
    static constexpr double ALERT_SCAN_INTERVAL = 0.12;
    static constexpr float JUMP_SPEED = 285.0f;       // px/s upward
    static constexpr double JUMP_GROUND_GRACE = 0.9;  // s

    explicit DogTarget(std::string name = "Dog");
    ~DogTarget() override;

    // `node` as a dog, or nullptr; as a dynamic_cast would answer, without comparing type names.
    static DogTarget* of(platform::Node* node);

    std::optional<CharacterDefinition> definition;
    double bark_cooldown_seconds = 0.9;  // 0.1 to 10

    std::string kind() const { return definition ? definition->id : "scout"; }
    platform::Color accent_color() const;

    bool is_sheltered() const;
    DogHouse* shelter() const;
    void enter_shelter(DogHouse* house);
    void leave_shelter();
    void apply_frost(double duration);
    // The voice reports a bark that started and lasts `duration` s.
    void show_bark(double duration);
    void receive_hit(float strength) override;
    bool ignores_contact_with(const platform::CollisionObject* other) const override;
    bool is_under_frost() const override { return _frost_time_left > 0.0; }

    bool shield_active() const { return _shield_active; }
    int jumps_used() const { return _jumps_used; }
    double frost_time_left() const { return _frost_time_left; }
    double ground_grace_left() const { return _ground_grace; }
    const std::string& expression() const { return _expression; }
    double visual_time() const { return _visual_time; }
    float visual_phase() const { return _phase; }
    bool is_alert() const { return _alert > 0.0; }
    bool is_barking() const { return _bark_time > 0.0; }
    bool is_surprised() const { return _surprise > 0.0; }

    platform::Signal<> defeated;
    // The cat the dog barks at.
    platform::Signal<platform::CollisionObject*> bark_requested;
    platform::Signal<> idle_bark_requested;
    platform::Signal<> bark_interrupted;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;
    void _destroyed_hook() override;
    void _draw(platform::Canvas& canvas) override;

private:
    void _place_in_shelter();
    void _alert_scan();
    void _request_bark(platform::CollisionObject* cat);
    void _try_jump();
    void _show_burst(float radius, double lifetime, platform::Vec2 offset);
    void _show_echo();
    void _refresh_expression();

    platform::ObjectId _shelter = 0;
    platform::ConnectionId _shelter_destroyed = 0;
    platform::ConnectionId _shelter_exiting = 0;
    uint32_t _saved_layer = 0;
    uint32_t _saved_mask = 0;
    int _saved_z = 0;
    std::string _expression = "idle";
    double _frost_time_left = 0.0;
    double _visual_time = 0.0;
    double _surprise = 0.0;
    double _alert = 0.0;
    double _alert_scan_left = 0.0;
    double _jump_cooldown = 0.0;
    double _ground_grace = 0.0;
    double _bark_cooldown = 0.0;
    double _bark_time = 0.0;
    double _idle_bark_delay = 0.0;
    platform::ObjectId _last_cat = 0;
    int _barks_at_cat = 0;
    int _jumps_used = 0;
    float _phase = 0.0f;
    bool _shield_active = false;
    bool _frozen_before_frost = false;
};

}  // namespace khv::game
