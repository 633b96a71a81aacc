#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/math/vec2.h"

class b2World;

namespace khv::platform {

class SceneTree;
class CollisionObject;
class RigidBody;

// The 2D rigid-body world of one scene tree, 100 px to the metre. It steps once per physics step of the
// tree (on SceneTree::physics_frame, after the nodes' physics updates) unless the tree is paused:
//   1. bodies follow placements set on their nodes since the last step;
//   2. Box2D steps; the contact listener only records contact points, velocities and impulses, and the
//      areas' new overlaps; the moving bodies' nodes are placed where their bodies went;
//   3. every rigid body's force-integration step runs, in the order the bodies entered the world;
//   4. the areas report the bodies that entered them.
// The same inputs give the same results, step for step.
class PhysicsWorld : public Object {
public:
    static constexpr float PIXELS_PER_METRE = 100.0f;
    static constexpr float DEFAULT_GRAVITY = 980.0f;  // px/s², downward (+y)
    static constexpr int VELOCITY_ITERATIONS = 30;
    static constexpr int POSITION_ITERATIONS = 10;

    // The world of `tree`, created on first use and destroyed with the tree.
    static PhysicsWorld* of(SceneTree* tree);
    // The world of `tree` if one exists.
    static PhysicsWorld* find(const SceneTree* tree);

    ~PhysicsWorld() override;

    // Gravity in px/s²; defaults to DEFAULT_GRAVITY downward.
    Vec2 gravity() const;
    void set_gravity(Vec2 gravity);

    // How many steps this world has taken.
    uint64_t step_count() const { return _step_count; }
    double last_step_seconds() const { return _last_step_seconds; }

    // One step of `seconds`; normally called from the tree's physics frame. Must not be called from a
    // force-integration step or a signal handler of this world.
    void step(double seconds);

    size_t body_count() const;
    b2World* b2_world() const { return _world.get(); }

private:
    friend class CollisionObject;
    friend class RigidBody;
    class Listener;

    explicit PhysicsWorld(SceneTree* tree);
    void _register(CollisionObject* object);
    void _unregister(CollisionObject* object);

    SceneTree* _tree;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    std::vector<ObjectId> _rigid_bodies;  // entry order, for the force-integration steps
    std::vector<CollisionObject*> _objects;  // entry order; each removes itself before it goes
    uint64_t _step_count = 0;
    double _last_step_seconds = 0.0;
    bool _stepping = false;
};

}  // namespace khv::platform
