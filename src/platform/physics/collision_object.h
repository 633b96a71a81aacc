#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/physics/collision_shape.h"
#include "platform/render/node_2d.h"

class b2Body;

namespace khv::platform {

class PhysicsWorld;

// The common base of everything that lives in the physics world: static bodies, rigid bodies and sensor
// areas. While the node is inside a tree it has a body in that tree's PhysicsWorld, created on entering
// and destroyed on leaving (or when the node is freed). The body sits at the node's global placement:
// the world moves the node after each step, and a placement set on the node (through any Node2D setter)
// moves the body before the next step. Subclasses that override _enter_tree or _exit_tree call the base.
//
// Two objects collide (or an area sees a body) when either one's mask holds the other's layer and
// neither lists the other as a collision exception.
class CollisionObject : public Node2D {
public:
    enum class Type { STATIC, KINEMATIC, DYNAMIC };

    explicit CollisionObject(std::string name = {});
    ~CollisionObject() override;

    // --- Placement (px, radians growing from +x toward +y). These move the body at once and wake it
    // and what touches it; Node2D's other setters take effect before the next physics step. ---
    void set_position(Vec2 position);
    void set_rotation(float radians);
    void set_global_position(Vec2 position);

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

    // Whether this object touches any solid body now (sleeping bodies keep touching what they rest on).
    bool is_touching_anything() const;

    // The body's type in the physics world right now.
    virtual Type body_type() const { return Type::STATIC; }
    bool is_static() const { return body_type() == Type::STATIC; }

    // The world this object lives in (nullptr outside a tree).
    PhysicsWorld* world() const;
    // Box2D's body, for this folder only (after any solve of the world under way).
    b2Body* b2_body() const {
        _await_world();
        return _body;
    }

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
    // Waits for a solve of the world under way; everything that reads or changes the body, or a setting
    // the solve reads (layer, mask, exceptions, the contact cap, whether contacts are wanted), calls it
    // first.
    void _await_world() const;
    // Re-evaluates contacts after a filter change and wakes everything touching this object.
    void _refilter();
    // Wakes every body that touches this one, so nothing is left hanging in the air when it changes.
    void _wake_touching();
    void _rebuild_fixtures();
    // The parent item's global transform, remembered across the bodies of one pass of the world.
    struct PlacementCache {
        const CanvasItem* parent = nullptr;
        Transform2D global;
        Transform2D inverse;
        const Transform2D& of(const CanvasItem* item) {
            if (item != parent) {
                parent = item;
                global = item->global_transform();
                inverse = global.affine_inverse();
            }
            return global;
        }
        void forget() { parent = nullptr; }
    };
    // Moves the body to the node's global placement.
    void _teleport();
    // Before a step: follows placements set on the node since the last step.
    void _follow_node(PlacementCache& cache);
    // After a step: puts the node where the body went. Answers whether it moved.
    bool _follow_body(PlacementCache& cache);

    b2Body* _body = nullptr;
    int _report_cap = 0;  // contact points recorded per step for this object
    // False while this object wants no contacts at all (an area that is not monitoring). A plain field,
    // not a virtual call: the world's solving thread reads it, even while a subclass is being destroyed.
    bool _accepts_contacts = true;

private:
    friend class PhysicsWorld;

    std::vector<CollisionShape> _shapes;
    std::vector<ObjectId> _exceptions;  // sorted
    ObjectId _world_id = 0;
    PhysicsWorld* _world = nullptr;  // the object under `_world_id`
    Vec2 _synced_position;           // the global placement last given to or taken from the body
    float _synced_rotation = 0.0f;
    Vec2 _synced_local_position;  // the node's own placement and its parent's at that moment
    float _synced_local_rotation = 0.0f;
    Transform2D _synced_parent;
    const CanvasItem* _parent_item = nullptr;  // fixed while inside the tree
    float _friction = 1.0f;
    uint32_t _layer = 1;
    uint32_t _mask = 1;
};

}  // namespace khv::platform
