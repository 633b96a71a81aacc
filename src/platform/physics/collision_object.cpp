/*
 * Ties a scene node to a Box2D body. Entering the tree creates the body and its fixtures, and
 * leaving or destruction takes them away again. In between, _follow_node() carries changes of the
 * node to the body and _follow_body() carries the body's motion back; both compare against the
 * `_synced_` fields, which hold the last placement the two sides shared. Code that touches the
 * body first waits for a solve under way, and changes that could remove support wake the touching
 * bodies.
 */
#include "platform/physics/collision_object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/physics/box2d_units.h"
#include "platform/physics/physics_world.h"

namespace khv::platform {

using namespace box2d_units;

namespace {

// The final return covers a value outside the enum, which is treated as static.
b2BodyType to_b2(CollisionObject::Type type) {
    switch (type) {
        case CollisionObject::Type::STATIC:
            return b2_staticBody;
        case CollisionObject::Type::KINEMATIC:
            return b2_kinematicBody;
        case CollisionObject::Type::DYNAMIC:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}

// The convex hull of `points`, counter-clockwise in Box2D's sense, with points closer than the weld
// distance dropped. Fewer than 3 points when the outline is degenerate.
std::vector<b2Vec2> convex_hull(const std::vector<Vec2>& outline) {
    std::vector<b2Vec2> pts;
    pts.reserve(outline.size());
    // NaN and infinite points are dropped first, as they would break the ordering the sort relies
    // on.
    for (Vec2 p : outline)
        if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(metres(p));
    std::sort(pts.begin(), pts.end(),
              [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return {};
    auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain: the first loop builds the lower side from left to right, the second the
    // upper side back again. A point that makes no left turn is popped, so collinear points go
    // too.
    std::vector<b2Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // `t` keeps the second pass from popping the finished lower side.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is a repeat.
    hull.resize(k > 0 ? k - 1 : 0);
    // Drop near-duplicates the way Box2D would weld them, so its hull matches ours.
    std::vector<b2Vec2> welded;
    const float weld = 2.0f * b2_linearSlop;
    for (b2Vec2 p : hull)
        if (welded.empty() || b2DistanceSquared(welded.back(), p) > weld * weld) welded.push_back(p);
    // The hull is a ring, so its last point must also be kept apart from its first.
    while (welded.size() > 1 && b2DistanceSquared(welded.front(), welded.back()) <= weld * weld)
        welded.pop_back();
    return welded.size() >= 3 ? welded : std::vector<b2Vec2>{};
}

// Moves every edge of a counter-clockwise convex polygon inward by `d`; empty when it would collapse.
std::vector<b2Vec2> inset(const std::vector<b2Vec2>& poly, float d) {
    const size_t n = poly.size();
    std::vector<b2Vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        b2Vec2 e = poly[(i + 1) % n] - poly[i];
        // For a counter-clockwise ring this perpendicular of the edge points outward.
        b2Vec2 nrm(e.y, -e.x);
        nrm.Normalize();
        normals[i] = nrm;
    }
    std::vector<b2Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2 n1 = normals[(i + n - 1) % n], n2 = normals[i];
        const float denom = 1.0f + b2Dot(n1, n2);
        if (denom < 0.05f) return poly;  // a needle tip: leave the outline alone
        // Moves the corner so that both adjoining edges shift by exactly `d`. At a square corner
        // the dot product is 0, so with normals (-1, 0) and (0, -1) the point (0, 0) goes to (d,
        // d).
        out[i] = poly[i] - (d / denom) * (n1 + n2);
    }
    // Still convex and counter-clockwise with some area, or fall back to the outline itself.
    float area = 0.0f;
    // The sum is twice the signed area, positive for a counter-clockwise ring.
    for (size_t i = 0; i < n; ++i) area += b2Cross(out[i], out[(i + 1) % n]);
    return area > 4.0f * b2_epsilon ? out : poly;
}

}  // namespace

CollisionObject::CollisionObject(std::string name) : Node2D(std::move(name)) {
    _add_kind(KIND_COLLISION_OBJECT);
}

CollisionObject::~CollisionObject() {
    _remove_kind(KIND_COLLISION_OBJECT);
    // A node freed while inside the tree leaves it from Node's destructor, where this class's
    // _exit_tree no longer runs; the body must not outlive its node.
    if (_body == nullptr) return;
    // If the world is already gone there is no body left to destroy, and only the pointer is
    // cleared.
    if (PhysicsWorld* w = world()) {
        w->wait_for_solve();
        // Must come before DestroyBody(), which also destroys the contacts this walks through.
        _wake_touching();
        w->_unregister(this);
        w->b2_world()->DestroyBody(_body);
    }
    _body = nullptr;
}

// Looks the id up instead of following `_world`, so a world that has been freed is never
// dereferenced.
PhysicsWorld* CollisionObject::world() const {
    // Ids are never reused: a live object under the id is the world that `_world` points to.
    return _world_id && Object::from_id(_world_id) != nullptr ? _world : nullptr;
}

void CollisionObject::_await_world() const {
    // The world clears `_world` on every object it holds before it goes.
    if (_world != nullptr) _world->wait_for_solve();
}

// The base setter runs first because _teleport() reads the placement back from the node. The other
// two setters follow the same order.
void CollisionObject::set_position(Vec2 position) {
    Node2D::set_position(position);
    _teleport();
}

void CollisionObject::set_rotation(float radians) {
    Node2D::set_rotation(radians);
    _teleport();
}

void CollisionObject::set_global_position(Vec2 position) {
    Node2D::set_global_position(position);
    _teleport();
}

// Records the node's placement as synced even without a body, which is how _enter_tree() gets the
// starting position.
void CollisionObject::_teleport() {
    const Transform2D parent = _parent_item ? _parent_item->global_transform() : Transform2D{};
    const Transform2D g = parent * transform();
    _synced_position = g.origin;
    // Without a parent the angle is taken as set, because Transform2D::rotation() wraps it: 7
    // radians would come back as about 0.72.
    _synced_rotation = _parent_item ? g.rotation() : rotation();
    _synced_local_position = position();
    _synced_local_rotation = rotation();
    _synced_parent = parent;
    if (_body == nullptr) return;
    // The body stays where it was. _follow_body() then finds it differs from the synced placement
    // and brings the node back to it.
    if (!PhysicsWorld::can_take_position(_synced_position) || !std::isfinite(_synced_rotation)) return;
    _await_world();
    _body->SetTransform(metres(_synced_position), _synced_rotation);
    if (_body->GetType() != b2_staticBody) _body->SetAwake(true);
    // Contacts are only updated in a step, so the list still names what touched the body at its
    // old place.
    _wake_touching();
}

// Catches changes made through the base setters or by moving a parent, neither of which calls
// _teleport(). The comparison is exact, so an untouched node costs no body update and does not
// wake anything.
void CollisionObject::_follow_node(PlacementCache& cache) {
    if (position() == _synced_local_position && rotation() == _synced_local_rotation &&
        (_parent_item == nullptr || cache.of(_parent_item) == _synced_parent))
        return;
    _teleport();
}

bool CollisionObject::_follow_body(PlacementCache& cache) {
    const Vec2 at = pixels(_body->GetPosition());
    const float angle = _body->GetAngle();
    // A body that did not move, such as a sleeping one, leaves its node alone.
    if (at == _synced_position && angle == _synced_rotation) return false;
    _synced_position = at;
    _synced_rotation = angle;
    if (_parent_item == nullptr) {
        // The base setters are named outright: this class's own would teleport the body and wake
        // it.
        Node2D::set_position(at);
        Node2D::set_rotation(angle);
        _synced_parent = Transform2D{};
    } else {
        // Called for its effect: it makes `cache.global` and `cache.inverse` belong to this
        // parent.
        cache.of(_parent_item);
        // Global is parent * local, so local is inverse * global: a parent shifted by (100, 0) and
        // a body at (130, 5) give (30, 5).
        const Transform2D local = cache.inverse * Transform2D::from_parts(at, angle, scale());
        Node2D::set_position(local.origin);
        Node2D::set_rotation(local.rotation());
        _synced_parent = cache.global;
    }
    // Read back from the node, so that the next _follow_node() sees no change.
    _synced_local_position = position();
    _synced_local_rotation = rotation();
    return true;
}

// Outside the world the shapes are only stored; _enter_tree() builds the fixtures from them.
void CollisionObject::set_shapes(std::vector<CollisionShape> shapes) {
    _shapes = std::move(shapes);
    if (_body) _rebuild_fixtures();
}

void CollisionObject::set_friction(float friction) {
    // Negative values become 0, and so does NaN, because the comparison inside std::max is then
    // false.
    _friction = std::max(0.0f, friction);
    if (!_body) return;
    _await_world();
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(_friction);
    // Contacts keep the friction mixed when they began.
    for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) ce->contact->ResetFriction();
}

void CollisionObject::set_collision_layer(uint32_t bits) {
    if (_layer == bits) return;
    // The wait comes before the write, since the solve may be reading these bits.
    _await_world();
    _layer = bits;
    _refilter();
}

void CollisionObject::set_collision_mask(uint32_t bits) {
    if (_mask == bits) return;
    _await_world();
    _mask = bits;
    _refilter();
}

void CollisionObject::add_collision_exception_with(CollisionObject* other) {
    if (other == nullptr || other == this) return;
    _await_world();
    // The other object may live in a different world, so its solve is awaited as well.
    other->_await_world();
    auto add = [](std::vector<ObjectId>& list, ObjectId id) {
        // Inserts in order and skips an id already present, keeping the list sorted for the binary
        // searches: 5 goes between 3 and 9.
        auto it = std::lower_bound(list.begin(), list.end(), id);
        if (it == list.end() || *it != id) list.insert(it, id);
    };
    add(_exceptions, other->instance_id());
    add(other->_exceptions, instance_id());
    _refilter();
    other->_refilter();
}

void CollisionObject::remove_collision_exception_with(CollisionObject* other) {
    if (other == nullptr) return;
    _await_world();
    other->_await_world();
    auto drop = [](std::vector<ObjectId>& list, ObjectId id) {
        auto it = std::lower_bound(list.begin(), list.end(), id);
        if (it != list.end() && *it == id) list.erase(it);
    };
    drop(_exceptions, other->instance_id());
    drop(other->_exceptions, instance_id());
    _refilter();
    other->_refilter();
}

bool CollisionObject::has_collision_exception_with(const CollisionObject* other) const {
    return other != nullptr &&
           std::binary_search(_exceptions.begin(), _exceptions.end(), other->instance_id());
}

bool CollisionObject::can_collide(const CollisionObject& a, const CollisionObject& b) {
    // One direction is enough: mask 1 and layer 2 against mask 2 and layer 4 passes, because the
    // second mask holds the first layer.
    if ((a._mask & b._layer) == 0 && (b._mask & a._layer) == 0) return false;
    if (!a._accepts_contacts || !b._accepts_contacts) return false;
    // Exceptions are kept on both sides; the shorter list answers.
    const CollisionObject& s = a._exceptions.size() <= b._exceptions.size() ? a : b;
    const CollisionObject& o = &s == &a ? b : a;
    return !std::binary_search(s._exceptions.begin(), s._exceptions.end(), o.instance_id());
}

void CollisionObject::_enter_tree() {
    PhysicsWorld* w = PhysicsWorld::of(tree());
    if (w == nullptr || _body != nullptr) return;
    w->wait_for_solve();
    _world_id = w->instance_id();
    _world = w;
    b2BodyDef def;
    def.type = to_b2(body_type());
    // Must be set before _teleport(), which works out the global placement through it.
    _parent_item = parent_item();
    _teleport();
    // A body placed where the world cannot hold it stays out of the world instead of aborting Box2D.
    if (!PhysicsWorld::can_take_position(_synced_position) || !std::isfinite(_synced_rotation)) {
        // Clearing both makes world() answer nullptr, as for an object outside a tree.
        _world_id = 0;
        _world = nullptr;
        return;
    }
    def.position = metres(_synced_position);
    def.angle = _synced_rotation;
    // Lets code that holds only the Box2D body get back to this object.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    w->_start_afresh_if_empty();
    _body = w->b2_world()->CreateBody(&def);
    _rebuild_fixtures();
    w->_register(this);
    _body_created();
}

void CollisionObject::_exit_tree() {
    if (_body == nullptr) return;
    _await_world();
    _body_leaving();
    if (PhysicsWorld* w = world()) {
        _wake_touching();
        w->_unregister(this);
        w->b2_world()->DestroyBody(_body);
    }
    _body = nullptr;
    _world_id = 0;
    _world = nullptr;
    _parent_item = nullptr;
}

bool CollisionObject::is_touching_anything() const {
    if (_body == nullptr) return false;
    _await_world();
    for (const b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
        const b2Contact* c = ce->contact;
        // Box2D also lists pairs whose bounding boxes merely overlap, so being in the list does
        // not yet mean touching.
        if (c->IsTouching() && c->IsEnabled() && !c->GetFixtureA()->IsSensor() &&
            !c->GetFixtureB()->IsSensor())
            return true;
    }
    return false;
}

void CollisionObject::_refilter() {
    if (_body == nullptr) return;
    _await_world();
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    // A sleeping body that rested on this one has to wake to notice that the pair may no longer
    // collide.
    _wake_touching();
}

void CollisionObject::_wake_touching() {
    if (_body == nullptr) return;
    _await_world();
    for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
        if (ce->contact->IsTouching() && ce->other->GetType() == b2_dynamicBody) ce->other->SetAwake(true);
    }
}

void CollisionObject::_rebuild_fixtures() {
    if (_body == nullptr) return;
    _await_world();
    // Done while the old contacts exist; destroying the fixtures removes them.
    _wake_touching();
    while (b2Fixture* f = _body->GetFixtureList()) _body->DestroyFixture(f);
    b2FixtureDef fd;
    fd.friction = _friction;
    fd.restitution = 0.0f;
    fd.density = 1.0f;
    fd.isSensor = _is_sensor();
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Floor of 0.1 px for half extents, so that insetting a very thin rectangle cannot make them
    // zero or negative.
    const float min_half = 0.1f * TO_METRES;
    for (const CollisionShape& s : _shapes) {
        if (!PhysicsWorld::can_take(s)) continue;
        switch (s.kind) {
            case CollisionShape::Kind::CIRCLE: {
                // Written as a negated test so that NaN is refused too. The break skips this shape
                // only.
                if (!(s.radius > 0.0f) || !std::isfinite(s.radius)) break;
                b2CircleShape c;
                c.m_p = metres(s.offset);
                c.m_radius = s.radius * TO_METRES;
                // Pointing at a local is fine because CreateFixture() clones the shape.
                fd.shape = &c;
                _body->CreateFixture(&fd);
                break;
            }
            case CollisionShape::Kind::RECTANGLE: {
                if (!(s.size.x > 0.0f) || !(s.size.y > 0.0f) || !std::isfinite(s.size.x) ||
                    !std::isfinite(s.size.y))
                    break;
                b2PolygonShape p;
                const float hx = std::max(min_half, 0.5f * s.size.x * TO_METRES - POLYGON_INSET_METRES);
                const float hy = std::max(min_half, 0.5f * s.size.y * TO_METRES - POLYGON_INSET_METRES);
                p.SetAsBox(hx, hy, metres(s.offset), 0.0f);
                fd.shape = &p;
                _body->CreateFixture(&fd);
                break;
            }
            case CollisionShape::Kind::CONVEX_POLYGON: {
                std::vector<b2Vec2> hull = convex_hull(s.points);
                if (hull.size() < 3) break;
                hull = inset(hull, POLYGON_INSET_METRES);
                // More vertices than Box2D takes: a fan of convex pieces around the first vertex.
                const size_t n = hull.size();
                // Each piece starts on the last vertex of the one before, so they share an edge.
                // With a limit of 8 and 10 vertices, the pieces are 0 to 7 and then 0, 7, 8, 9.
                for (size_t start = 1; start + 1 < n; start += b2_maxPolygonVertices - 2) {
                    b2Vec2 piece[b2_maxPolygonVertices];
                    int count = 0;
                    piece[count++] = hull[0];
                    for (size_t i = start; i < n && count < b2_maxPolygonVertices; ++i)
                        piece[count++] = hull[i];
                    if (count < 3) break;
                    b2PolygonShape p;
                    p.Set(piece, count);
                    fd.shape = &p;
                    _body->CreateFixture(&fd);
                }
                break;
            }
        }
    }
    _shapes_changed();
}

}  // namespace khv::platform
