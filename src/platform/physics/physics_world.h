#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/core/worker_thread.h"
#include "platform/math/vec2.h"

class b2World;

namespace khv::platform {

class SceneTree;
class CollisionObject;
class RigidBody;
struct CollisionShape;

// The 2D rigid-body world of one scene tree, 100 px to the metre. It steps once per physics step of the
// tree unless the tree is paused. The step starts on SceneTree::physics_frame, after the nodes' physics
// updates, and finishes on SceneTree::physics_frame_end:
//   1. bodies follow placements set on their nodes since the last step;
//   2. Box2D steps; the contact listener only records contact points, velocities and impulses, and the
//      areas' new overlaps; the moving bodies' nodes are placed where their bodies went;
//   3. every rigid body's force-integration step runs, in the order the bodies entered the world;
//   4. the areas report the bodies that entered them.
// The same inputs give the same results, step for step.
//
// A step the tree leaves open (SceneTree::start_physics_step) solves on the world's own thread while
// the caller's thread does other work, such as building the frame's mesh; the solve touches no node and
// no game code, only Box2D and the filter settings of the world's objects. Until the step finishes,
// every call that reads or changes Box2D state (a body's velocity, sleeping, placement setters, shapes,
// filters, bodies entering or leaving, the world's getters) first waits for the solve: such a call sees
// and changes the world as it is after the solve, and the finish (nodes following their bodies,
// contacts, force integration, areas) still comes at the tree's finish.
class PhysicsWorld : public Object {
public:
    static constexpr float PIXELS_PER_METRE = 100.0f;
    static constexpr float DEFAULT_GRAVITY = 980.0f;  // px/s², downward (+y)
    static constexpr int VELOCITY_ITERATIONS = 30;
    static constexpr int POSITION_ITERATIONS = 10;
    // Once the world holds more than CROWD_PAIRS contacts (counted as Box2D counts them: pairs whose
    // enlarged bounding boxes overlap), a moving body takes part in at most MAX_CONTACTS_PER_BODY of them;
    // a new pair with a body that has them all waits until one ends. The worst yard that spreads its 600
    // bodies has about 1700 contacts and at most 16 on one body, the campaign's yards under 50 and 13.
    static constexpr int CROWD_PAIRS = 4000;
    static constexpr int MAX_CONTACTS_PER_BODY = 32;
    // A step that starts with more touching contacts than CROWD_CONTACTS (the worst yard that spreads its
    // 600 bodies has about 450, the campaign's yards under 30) is solved with the fewer iterations below,
    // so a pile of hundreds of bodies on one point still steps within a frame.
    static constexpr int CROWD_CONTACTS = 2000;
    static constexpr int CROWD_VELOCITY_ITERATIONS = 8;
    static constexpr int CROWD_POSITION_ITERATIONS = 3;

    // The largest body and the farthest place the world takes, in px. Beyond them single-precision mass,
    // inertia and positions overflow or lose every digit, and Box2D would abort.
    static constexpr float MAX_SHAPE_EXTENT = 100000.0f;  // 1 km across
    static constexpr float MAX_COORDINATE = 1000000.0f;   // 10 km from the origin
    // Whether a body of `shape` can stand at `position` (px): everything finite, the shape no more than
    // MAX_SHAPE_EXTENT across, its offset and the position no farther than MAX_COORDINATE on either axis
    // (NaN is never taken).
    // A shape that fails is left out of its body, a body placed where it fails is not created: callers
    // that build from outside data ask first and refuse what fails.
    static bool can_take(const CollisionShape& shape, Vec2 position = {});
    static bool can_take_position(Vec2 position);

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

    // One whole step of `seconds` on this thread: start_step then finish_step. Normally called through
    // the tree's physics step. Must not be called from a force-integration step or a signal handler of
    // this world (none of the step functions does anything there).
    void step(double seconds);
    // The first half of a step: bodies follow their nodes, then Box2D solves, on the world's own thread
    // when `overlap` is set (the caller goes on at once), else before this returns. A step still open
    // is finished first.
    void start_step(double seconds, bool overlap);
    // The second half: waits for the solve, then nodes follow their bodies, contacts are handed out,
    // force-integration steps run and areas report. Does nothing when no step is open.
    void finish_step();
    // A step was started and is not finished yet.
    bool is_step_open() const { return _open; }
    // Returns once no solve runs on the world's thread; at once when none does. Whatever reads or
    // changes Box2D state calls this first.
    void wait_for_solve() const {
        if (_solving) _await_solve(true);
    }
    // How many calls had to wait for a solve on the world's thread before the step's finish (the
    // finish's own wait does not count): a frame loop that overlaps drawing with the solve wants 0.
    uint64_t early_waits() const { return _early_waits; }
    // Milliseconds Box2D took to solve the last step, on whichever thread solved it.
    double last_solve_ms() const { return _last_solve_ms; }
    // Milliseconds the last step's finish waited for its solve on the world's thread.
    double last_finish_wait_ms() const { return _last_finish_wait_ms; }

    size_t body_count() const;
    // Box2D's world, after any solve under way.
    b2World* b2_world() const {
        wait_for_solve();
        return _world.get();
    }

private:
    friend class CollisionObject;
    friend class RigidBody;
    class Listener;

    explicit PhysicsWorld(SceneTree* tree);
    void _register(CollisionObject* object);
    void _unregister(CollisionObject* object);
    // Before a body is made: a world that every body has left starts afresh.
    void _start_afresh_if_empty();
    void _solve();
    void _await_solve(bool early) const;

    SceneTree* _tree;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    std::vector<ObjectId> _rigid_bodies;     // entry order, for the force-integration steps
    std::vector<CollisionObject*> _objects;  // entry order; each removes itself before it goes
    Vec2 _gravity;                           // as Box2D holds it, in px/s²
    uint64_t _step_count = 0;
    double _last_step_seconds = 0.0;
    double _open_seconds = 0.0;  // the length of the open step
    double _last_solve_ms = 0.0;
    double _last_finish_wait_ms = 0.0;
    int _touching_contacts = 0;  // after the last solve; read and written by the solve only
    bool _used = false;          // a body entered since the Box2D world was made
    mutable uint64_t _early_waits = 0;
    bool _open = false;             // started and not finished
    mutable bool _solving = false;  // solving on `_worker`, not waited for yet
    bool _finishing = false;
    // Declared last so it goes first, its thread ended, before anything a solve reads.
    mutable WorkerThread _worker;
};

}  // namespace khv::platform
