#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/physics/collision_shape.h"

class b2Body;

namespace khv::platform {

class PhysicsWorld;

// The common base of everything that lives in the physics world: static bodies, rigid bodies and sensor
// areas. Its position and rotation are world coordinates (px, radians growing from +x toward +y); while
// the node is inside a tree it has a body in that tree's PhysicsWorld, created on entering and destroyed
// on leaving.
//
// Two objects collide (or an area sees a body) when either one's mask holds the other's layer and
// neither lists the other as a collision exception.
class CollisionObject : public Node {
public:
    enum class Type { STATIC, KINEMATIC, DYNAMIC };

    explicit CollisionObject(std::string name = {});
    ~CollisionObject() override;

    // --- Placement, in world px and radians. Setting it moves the body at once and wakes it. ---
    Vec2 position() const;
    void set_position(Vec2 position);
    float rotation() const;
    void set_rotation(float radians);
    Transform2D global_transform() const { return Transform2D::from_parts(position(), rotation(), {1, 1}); }

    // --- Shapes, in this object's own frame. Replacing them rebuilds the body's fixtures. ---
    const std::vector<CollisionShape>& shapes() const { return _shapes; }
    void set_shape(const CollisionShape& shape) { set_shapes({shape}); }
    void set_shapes(std::vector<CollisionShape> shapes);

    // Surface friction, 0 and up (mixed with the other surface as the square root of the product).
    float friction() const { return _friction; }
    void set_friction(float friction);

    // --- Filtering. Changing any of these wakes whatever touches this object. ---
    uint32_t collision_layer() const { return _layer; }
    void set_collision_layer(uint32_t bits);
    uint32_t collision_mask() const { return _mask; }
    void set_collision_mask(uint32_t bits);
    // The pair never collides while either side lists the other; both sides are updated.
    void add_collision_exception_with(CollisionObject* other);
    void remove_collision_exception_with(CollisionObject* other);
    bool has_collision_exception_with(const CollisionObject* other) const;
    const std::vector<ObjectId>& collision_exceptions() const { return _exceptions; }
    // Whether the filter lets these two touch (layers, masks and exceptions; not the body types).
    static bool can_collide(const CollisionObject& a, const CollisionObject& b);

    // The body's type in the physics world right now.
    virtual Type body_type() const { return Type::STATIC; }
    bool is_static() const { return body_type() == Type::STATIC; }

    // The world this object lives in (nullptr outside a tree).
    PhysicsWorld* world() const;
    // Box2D's body, for this folder only.
    b2Body* b2_body() const { return _body; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;

    // Called after the body was created in the world (fixtures are already there).
    virtual void _body_created() {}
    // Called just before the body leaves the world (its state is still readable).
    virtual void _body_leaving() {}
    // Called after the fixtures were rebuilt.
    virtual void _shapes_changed() {}
    // Whether the fixtures are sensors.
    virtual bool _is_sensor() const { return false; }
    // False while this object wants no contacts at all (an area that is not monitoring).
    virtual bool _accepts_contacts() const { return true; }
    // Re-evaluates contacts after a filter change and wakes everything touching this object.
    void _refilter();
    // Wakes every body that touches this one, so nothing is left hanging in the air when it changes.
    void _wake_touching();
    void _rebuild_fixtures();

    b2Body* _body = nullptr;
    int _report_cap = 0;  // contact points recorded per step for this object

private:
    friend class PhysicsWorld;

    std::vector<CollisionShape> _shapes;
    std::vector<ObjectId> _exceptions;  // sorted
    ObjectId _world_id = 0;
    Vec2 _position;
    float _rotation = 0.0f;
    float _friction = 1.0f;
    uint32_t _layer = 1;
    uint32_t _mask = 1;
};

}  // namespace khv::platform
