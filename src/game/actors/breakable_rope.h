#pragma once

#include "platform/core/signal.h"
#include "platform/physics/physics_area.h"

namespace khv::game {

// The sensor over a hanging weight's rope: a moving body that crosses it fast enough cuts it.
class BreakableRope : public platform::PhysicsArea {
public:
    explicit BreakableRope(std::string name = "Rope");

    float impact_threshold = 180.0f;  // px/s

    bool is_broken() const { return _broken; }
    // Cuts the rope when the strength (px/s) reaches the threshold; nothing when broken or paused.
    void receive_hit(float strength);

    platform::Signal<> broken;

private:
    void _on_body_entered(platform::CollisionObject* body);

    bool _broken = false;
};

}  // namespace khv::game
