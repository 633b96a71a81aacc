#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/scene_tree.h"
#include "platform/physics/box2d_units.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_area.h"
#include "platform/physics/physics_body_state.h"
#include "platform/physics/rigid_body.h"

namespace khv::platform {

using namespace box2d_units;

namespace {

std::vector<std::pair<const SceneTree*, PhysicsWorld*>>& registry() {
    static auto* worlds = new std::vector<std::pair<const SceneTree*, PhysicsWorld*>>();
    return *worlds;
}

CollisionObject* owner(b2Fixture* fixture) {
    return reinterpret_cast<CollisionObject*>(fixture->GetBody()->GetUserData().pointer);
}

// The record of each contact within one step: open addressing over a power-of-two table that a new
// step empties by moving its stamp on, so once grown a step allocates nothing. Only looked up, never
// walked, so the order of the records stays the order the contacts were first seen.
class ContactIndex {
public:
    void clear() {
        _count = 0;
        if (++_stamp == 0) {
            for (Slot& s : _slots) s.stamp = 0;
            _stamp = 1;
        }
    }

    // The value stored for `contact`, storing `value` first if there was none; second tells which.
    std::pair<uint32_t, bool> try_emplace(const b2Contact* contact, uint32_t value) {
        if (2 * (_count + 1) > _slots.size()) _grow();
        Slot& s = _slot(contact);
        if (s.stamp == _stamp) return {s.value, false};
        s = {contact, _stamp, value};
        ++_count;
        return {value, true};
    }

    // The value stored for `contact`, or nullptr.
    const uint32_t* find(const b2Contact* contact) const {
        if (_slots.empty()) return nullptr;
        const Slot& s = const_cast<ContactIndex*>(this)->_slot(contact);
        return s.stamp == _stamp ? &s.value : nullptr;
    }

private:
    struct Slot {
        const b2Contact* key = nullptr;
        uint32_t stamp = 0;
        uint32_t value = 0;
    };

    // The slot holding `contact` in this step, or the free slot where it would go.
    Slot& _slot(const b2Contact* contact) {
        const size_t mask = _slots.size() - 1;
        size_t i =
            (static_cast<size_t>(reinterpret_cast<uintptr_t>(contact) >> 4) * 0x9E3779B97F4A7C15ull) >> 20 &
            mask;
        while (_slots[i].stamp == _stamp && _slots[i].key != contact) i = (i + 1) & mask;
        return _slots[i];
    }

    void _grow() {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
        const uint32_t stamp = _stamp;
        _stamp = 1;
        _count = 0;
        for (const Slot& s : old)
            if (s.stamp == stamp) try_emplace(s.key, s.value);
    }

    std::vector<Slot> _slots;
    uint32_t _stamp = 1;
    size_t _count = 0;
};

}  // namespace

// Records what happens during b2World::Step and nothing else; the world hands it out afterwards.
class PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter {
public:
    struct Record {
        CollisionObject* a = nullptr;
        CollisionObject* b = nullptr;
        int count = 0;
        b2Vec2 normal;  // from a toward b
        b2Vec2 point_a[b2_maxManifoldPoints];
        b2Vec2 point_b[b2_maxManifoldPoints];
        b2Vec2 velocity_a[b2_maxManifoldPoints];
        b2Vec2 velocity_b[b2_maxManifoldPoints];
        float normal_impulse[b2_maxManifoldPoints] = {};
        float tangent_impulse[b2_maxManifoldPoints] = {};
    };
    struct Entry {
        ObjectId area;
        ObjectId body;
    };

    std::vector<Record> records;  // a side is nullptr once its object left the world before delivery
    ContactIndex index;
    std::vector<Entry> entered;

    // Drops `object` from the records of a step not yet delivered.
    void forget(const CollisionObject* object) {
        for (Record& r : records) {
            if (r.a == object) r.a = nullptr;
            if (r.b == object) r.b = nullptr;
        }
    }

    void begin_step() {
        records.clear();
        index.clear();
        entered.clear();
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        if (!CollisionObject::can_collide(*owner(fa), *owner(fb))) return false;
        return !crowded(fa->GetBody()) && !crowded(fb->GetBody());
    }

    // Once the world holds more than CROWD_PAIRS contacts, a moving body that already has
    // MAX_CONTACTS_PER_BODY contacts takes no new one until some end. Ordinary yards never come near
    // either bound; a pile of hundreds of bodies on one point would otherwise make every pair a contact,
    // and the solve of one step would take longer than many frames.
    static bool crowded(const b2Body* body) {
        if (body->GetType() == b2_staticBody || body->GetWorld()->GetContactCount() <= CROWD_PAIRS)
            return false;
        int count = 0;
        for (const b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next)
            if (++count >= MAX_CONTACTS_PER_BODY) return true;
        return false;
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() == fb->IsSensor()) return;
        CollisionObject* area = owner(fa->IsSensor() ? fa : fb);
        CollisionObject* body = owner(fa->IsSensor() ? fb : fa);
        entered.push_back({area->instance_id(), body->instance_id()});
    }

    void PreSolve(b2Contact* contact, const b2Manifold* /*old_manifold*/) override {
        CollisionObject* a = owner(contact->GetFixtureA());
        CollisionObject* b = owner(contact->GetFixtureB());
        if (a->_report_cap == 0 && b->_report_cap == 0) return;
        const int count = contact->GetManifold()->pointCount;
        if (count == 0) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const auto [at, fresh] = index.try_emplace(contact, static_cast<uint32_t>(records.size()));
        if (fresh) records.emplace_back();
        Record& r = records[at];
        r.a = a;
        r.b = b;
        r.normal = wm.normal;
        const b2Body* ba = contact->GetFixtureA()->GetBody();
        const b2Body* bb = contact->GetFixtureB()->GetBody();
        for (int i = 0; i < count; ++i) {
            r.point_a[i] = wm.points[i] - 0.5f * wm.separations[i] * wm.normal;
            r.point_b[i] = wm.points[i] + 0.5f * wm.separations[i] * wm.normal;
            // The first sighting in a step keeps the velocities from before the solver ran.
            if (fresh || i >= r.count) {
                r.velocity_a[i] = ba->GetLinearVelocityFromWorldPoint(r.point_a[i]);
                r.velocity_b[i] = bb->GetLinearVelocityFromWorldPoint(r.point_b[i]);
            }
        }
        r.count = std::max(r.count, count);
    }

    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
        const uint32_t* at = index.find(contact);
        if (at == nullptr) return;
        Record& r = records[*at];
        for (int i = 0; i < impulse->count && i < r.count; ++i) {
            r.normal_impulse[i] += impulse->normalImpulses[i];
            r.tangent_impulse[i] += impulse->tangentImpulses[i];
        }
    }
};

bool PhysicsWorld::can_take_position(Vec2 position) {
    return std::fabs(position.x) <= MAX_COORDINATE && std::fabs(position.y) <= MAX_COORDINATE;
}

bool PhysicsWorld::can_take(const CollisionShape& shape, Vec2 position) {
    if (!can_take_position(position)) return false;
    auto extent_ok = [](float across) {
        return std::isfinite(across) && std::fabs(across) <= MAX_SHAPE_EXTENT;
    };
    switch (shape.kind) {
        case CollisionShape::Kind::CIRCLE:
            return extent_ok(2.0f * shape.radius) && can_take_position(shape.offset);
        case CollisionShape::Kind::RECTANGLE:
            return extent_ok(shape.size.x) && extent_ok(shape.size.y) && can_take_position(shape.offset);
        case CollisionShape::Kind::CONVEX_POLYGON: {
            if (shape.points.empty()) return true;
            Vec2 low = shape.points.front(), high = low;
            for (const Vec2 p : shape.points) {
                if (!can_take_position(p)) return false;
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
            }
            return extent_ok(high.x - low.x) && extent_ok(high.y - low.y);
        }
    }
    return false;
}

PhysicsWorld* PhysicsWorld::find(const SceneTree* tree) {
    for (auto& [t, w] : registry())
        if (t == tree) return w;
    return nullptr;
}

PhysicsWorld* PhysicsWorld::of(SceneTree* tree) {
    if (tree == nullptr) return nullptr;
    if (PhysicsWorld* w = find(tree)) return w;
    auto* w = new PhysicsWorld(tree);
    registry().emplace_back(tree, w);
    return w;
}

PhysicsWorld::PhysicsWorld(SceneTree* tree)
    : _tree(tree),
      _world(std::make_unique<b2World>(b2Vec2(0.0f, DEFAULT_GRAVITY * TO_METRES))),
      _listener(std::make_unique<Listener>()),
      _gravity(pixels(_world->GetGravity())) {
    _world->SetContactListener(_listener.get());
    _world->SetContactFilter(_listener.get());
    _world->SetAllowSleeping(true);
    _world->SetContinuousPhysics(true);
    tree->physics_frame.connect(this, [this](double seconds) {
        if (!_tree->is_paused()) start_step(seconds, _tree->is_physics_step_open());
    });
    tree->physics_frame_end.connect(this, [this]() { finish_step(); });
    // The root leaves last, after every body of the tree has left the world.
    tree->root()->tree_exited.connect(this, [this]() { delete this; });
}

PhysicsWorld::~PhysicsWorld() {
    _await_solve(false);
    std::erase_if(registry(), [this](const auto& entry) { return entry.second == this; });
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) {
        auto* object = reinterpret_cast<CollisionObject*>(b->GetUserData().pointer);
        if (object != nullptr) {
            object->_body = nullptr;
            object->_world_id = 0;
            object->_world = nullptr;
        }
    }
}

Vec2 PhysicsWorld::gravity() const { return _gravity; }

void PhysicsWorld::set_gravity(Vec2 gravity) {
    wait_for_solve();
    _world->SetGravity(metres(gravity));
    _gravity = pixels(_world->GetGravity());
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

size_t PhysicsWorld::body_count() const {
    wait_for_solve();
    return static_cast<size_t>(_world->GetBodyCount());
}

void PhysicsWorld::_start_afresh_if_empty() {
    // Box2D keeps traces of the bodies it held (proxy ids, tree shapes, contact order), and those change
    // how the next bodies move by a last bit. A world that every body has left keeps nothing: the same
    // yard built into it again moves exactly the same way, whatever was played before.
    if (!_used || !_objects.empty() || _open || _finishing) return;
    wait_for_solve();
    if (_world->GetBodyCount() != 0) return;
    auto fresh = std::make_unique<b2World>(_world->GetGravity());
    fresh->SetContactListener(_listener.get());
    fresh->SetContactFilter(_listener.get());
    fresh->SetAllowSleeping(_world->GetAllowSleeping());
    fresh->SetContinuousPhysics(_world->GetContinuousPhysics());
    _world = std::move(fresh);
    _touching_contacts = 0;
    _used = false;
}

void PhysicsWorld::_register(CollisionObject* object) {
    _used = true;
    _objects.push_back(object);
    if (object->is_kind(Node::KIND_RIGID_BODY)) _rigid_bodies.push_back(object->instance_id());
}

void PhysicsWorld::_unregister(CollisionObject* object) {
    // An object leaving between a step's solve and its finish gets none of that step's contacts.
    if (_open) _listener->forget(object);
    if (auto o = std::find(_objects.begin(), _objects.end(), object); o != _objects.end()) _objects.erase(o);
    if (!object->is_kind(Node::KIND_RIGID_BODY)) return;
    auto it = std::find(_rigid_bodies.begin(), _rigid_bodies.end(), object->instance_id());
    if (it != _rigid_bodies.end()) _rigid_bodies.erase(it);
}

void PhysicsWorld::_await_solve(bool early) const {
    if (!_solving) return;
    if (early) ++_early_waits;
    _worker.wait();
    _solving = false;
}

void PhysicsWorld::_solve() {
    const auto t0 = std::chrono::steady_clock::now();
    // The iterations are chosen by the touching contacts the step starts with, so the same inputs still
    // give the same results; no ordinary yard comes near the crowd.
    const bool crowd = _touching_contacts > CROWD_CONTACTS;
    _world->Step(static_cast<float>(_open_seconds), crowd ? CROWD_VELOCITY_ITERATIONS : VELOCITY_ITERATIONS,
                 crowd ? CROWD_POSITION_ITERATIONS : POSITION_ITERATIONS);
    _touching_contacts = 0;
    for (const b2Contact* c = _world->GetContactList(); c != nullptr; c = c->GetNext())
        if (c->IsTouching()) ++_touching_contacts;
    _last_solve_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void PhysicsWorld::step(double seconds) {
    start_step(seconds, false);
    finish_step();
}

void PhysicsWorld::start_step(double seconds, bool overlap) {
    if (_finishing || !(seconds > 0.0)) return;
    finish_step();
    _open = true;
    _open_seconds = seconds;
    _listener->begin_step();
    CollisionObject::PlacementCache cache;
    for (CollisionObject* o : _objects) o->_follow_node(cache);
    if (overlap) {
        _solving = true;
        _worker.start([this] { _solve(); });
    } else {
        _solve();
    }
}

void PhysicsWorld::finish_step() {
    if (!_open || _finishing) return;
    _last_finish_wait_ms = 0.0;
    if (_solving) {
        const auto t0 = std::chrono::steady_clock::now();
        _await_solve(false);
        _last_finish_wait_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    _finishing = true;
    ++_step_count;
    _last_step_seconds = _open_seconds;
    CollisionObject::PlacementCache cache;
    for (CollisionObject* o : _objects) {
        if (o->_body->GetType() == b2_staticBody || !o->_body->IsAwake()) continue;
        // A body that carries other nodes moved their frame too.
        if (o->_follow_body(cache) && o->child_count() > 0) cache.forget();
    }

    // Hand each side of every recorded contact to its body, up to the body's cap.
    auto deliver = [this](CollisionObject* self, CollisionObject* other, const Listener::Record& r,
                          bool is_a) {
        if (self == nullptr || other == nullptr || self->_report_cap == 0) return;
        auto* body = static_cast<RigidBody*>(self);  // only rigid bodies set a cap
        if (body->_contacts_step != _step_count) {
            body->_contacts.clear();
            body->_contacts_step = _step_count;
        }
        const b2Vec2 tangent = b2Cross(r.normal, 1.0f);
        const float sign = is_a ? -1.0f : 1.0f;  // the solver pushes a by -P and b by +P
        for (int i = 0; i < r.count; ++i) {
            if (static_cast<int>(body->_contacts.size()) >= self->_report_cap) return;
            PhysicsContact c;
            c.collider_id = other->instance_id();
            c._collider = other;
            c.local_position = pixels(is_a ? r.point_a[i] : r.point_b[i]);
            c.collider_position = pixels(is_a ? r.point_b[i] : r.point_a[i]);
            c.normal = pixels(sign * -r.normal) * TO_METRES;
            const b2Vec2 p = r.normal_impulse[i] * r.normal + r.tangent_impulse[i] * tangent;
            c.impulse = pixels(sign * p);
            c.local_velocity = pixels(is_a ? r.velocity_a[i] : r.velocity_b[i]);
            c.collider_velocity = pixels(is_a ? r.velocity_b[i] : r.velocity_a[i]);
            body->_contacts.push_back(c);
        }
    };
    for (const Listener::Record& r : _listener->records) {
        deliver(r.a, r.b, r, true);
        deliver(r.b, r.a, r, false);
    }
    _listener->records.clear();

    // The bodies may free one another here; walk a copy and skip the ones gone meanwhile.
    const std::vector<ObjectId> bodies = _rigid_bodies;
    for (ObjectId id : bodies) {
        auto* body = static_cast<RigidBody*>(Object::from_id(id));
        if (body == nullptr || body->_body == nullptr || body->_world_id != instance_id()) continue;
        if (body->_frozen) continue;
        if (!body->_body->IsAwake() && body->_contacts_step != _step_count) continue;
        PhysicsBodyState state(body);
        body->_integrate_forces(state);
    }

    const std::vector<Listener::Entry> entered = std::move(_listener->entered);
    _listener->entered.clear();
    for (const Listener::Entry& e : entered) {
        auto* area = dynamic_cast<PhysicsArea*>(Object::from_id(e.area));
        auto* body = dynamic_cast<CollisionObject*>(Object::from_id(e.body));
        if (area == nullptr || body == nullptr || area->_body == nullptr || body->_body == nullptr) continue;
        if (!area->is_monitoring()) continue;
        area->body_entered.emit(body);
    }
    _finishing = false;
    _open = false;
}

}  // namespace khv::platform
