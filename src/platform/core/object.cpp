/*
 * Constructors enter each object in one process-wide map under a fresh number and the destructor
 * takes it out, so finding a number there means its object still exists.
 */
#include "platform/core/object.h"

#include <unordered_map>

namespace khv::platform {

namespace {

struct Registry {
    ObjectId next_id = 1;
    std::unordered_map<ObjectId, Object*> live;
};

Registry& registry() {
    static Registry* instance = new Registry();  // outlives every static object that may hold objects
    return *instance;
}

}  // namespace

Object::Object() : _instance_id(registry().next_id++) { registry().live.emplace(_instance_id, this); }

// Runs after the derived destructors, so from_id still finds the object during those.
Object::~Object() { registry().live.erase(_instance_id); }

Object* Object::from_id(ObjectId id) {
    const auto& live = registry().live;
    const auto it = live.find(id);
    return it == live.end() ? nullptr : it->second;
}

size_t Object::live_count() { return registry().live.size(); }

}  // namespace khv::platform
