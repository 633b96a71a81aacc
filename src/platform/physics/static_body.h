#pragma once

#include "platform/physics/collision_object.h"

namespace khv::platform {

// A body that never moves by itself: ground, walls, fixed scenery.
class StaticBody : public CollisionObject {
public:
    explicit StaticBody(std::string name = {}) : CollisionObject(std::move(name)) {}
};

}  // namespace khv::platform
