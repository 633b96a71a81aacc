#include "platform/physics/physics_contact.h"

#include "platform/physics/collision_object.h"

namespace khv::platform {

CollisionObject* PhysicsContact::collider() const {
    Object* object = collider_id ? Object::from_id(collider_id) : nullptr;
    if (object == nullptr) return nullptr;
    // Ids are never reused, so a live object under the recorded id is the recorded body.
    if (_collider != nullptr) return _collider->is_kind(Node::KIND_COLLISION_OBJECT) ? _collider : nullptr;
    return dynamic_cast<CollisionObject*>(object);
}

}  // namespace khv::platform
