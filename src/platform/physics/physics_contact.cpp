#include "platform/physics/physics_contact.h"

#include "platform/physics/collision_object.h"

namespace khv::platform {

CollisionObject* PhysicsContact::collider() const {
    return collider_id ? dynamic_cast<CollisionObject*>(Object::from_id(collider_id)) : nullptr;
}

}  // namespace khv::platform
