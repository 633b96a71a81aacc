#pragma once

#include <cstddef>
#include <cstdint>

namespace khv::platform {

// Unique, never reused, and never 0.
using ObjectId = uint64_t;

// The base of every engine object: a unique instance number, and a registry that answers whether an
// object with that number is still alive. Single-threaded, like the whole engine.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId instance_id() const { return _instance_id; }

    // The live object with this number, or nullptr once it was freed.
    static Object* from_id(ObjectId id);
    // How many objects are alive now (for tests and leak checks).
    static size_t live_count();

private:
    ObjectId _instance_id;
};

// A reference that answers "gone" (nullptr) once its object is freed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(const T* object) : _id(object ? object->instance_id() : 0) {}

    T* get() const { return _id ? dynamic_cast<T*>(Object::from_id(_id)) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return _id; }
    void reset() { _id = 0; }

private:
    ObjectId _id = 0;
};

}  // namespace khv::platform
