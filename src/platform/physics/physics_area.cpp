/*
 * Switching monitoring waits for the solve, since its thread reads `_accepts_contacts`, then
 * refilters existing contacts.
 */
#include "platform/physics/physics_area.h"

namespace khv::platform {

PhysicsArea::PhysicsArea(std::string name) : CollisionObject(std::move(name)) {}

void PhysicsArea::set_monitoring(bool on) {
    if (_monitoring == on) return;
    _await_world();
    _monitoring = on;
    _accepts_contacts = on;
    _refilter();
}

}  // namespace khv::platform
