#pragma once

#include <vector>

#include "platform/core/signal.h"
#include "platform/physics/collision_object.h"

namespace khv::platform {

// A sensor: it has no collision response and reports bodies that start to overlap it. Only moving
// (unfrozen rigid) bodies are seen. Reports are collected during the physics step and emitted after it,
// once the world is consistent again.
class PhysicsArea : public CollisionObject {
public:
    explicit PhysicsArea(std::string name = {});

    // While off, overlaps are neither tracked nor reported. Switching it on reports bodies that start to
    // overlap afterwards.
    bool is_monitoring() const { return _monitoring; }
    void set_monitoring(bool on);

    // Emitted after the physics step in which a body started to overlap this area.
    Signal<CollisionObject*> body_entered;

protected:
    bool _is_sensor() const override { return true; }

private:
    bool _monitoring = true;
};

}  // namespace khv::platform
