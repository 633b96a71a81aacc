// Steps left open while the physics world solves on its own thread: they give the same world as plain
// steps, and whatever touches the world meanwhile waits for the solve instead of racing it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/physics/physics_area.h"
#include "platform/physics/physics_body_state.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_body.h"

namespace khv::platform {
namespace {

// A body that reports contacts and kicks itself upward on each one, so the force-integration steps
// and their order show in the result.
class KickingBody : public RigidBody {
public:
    std::function<void()> on_integrate;
    bool kicks = true;

protected:
    void _integrate_forces(PhysicsBodyState& state) override {
        if (kicks && state.contact_count() > 0)
            state.apply_central_impulse({0, -2.0f * state.contact_count()});
        if (on_integrate) on_integrate();
    }
};

// A yard busy enough that a solve takes a while: stacks of boxes on the ground, balls dropping onto
// them, and an area that counts what enters it.
struct BusyYard {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    PhysicsWorld* world = PhysicsWorld::of(tree.get());
    std::vector<RigidBody*> bodies;
    int entered = 0;

    explicit BusyYard(int stacks = 12, int height = 8, int balls = 40, bool kicks = true) : _kicks(kicks) {
        auto* ground = tree->root()->create_child<StaticBody>("Ground");
        ground->set_position({640, 720});
        ground->set_shape(CollisionShape::rectangle({4000, 200}));
        for (int s = 0; s < stacks; ++s)
            for (int i = 0; i < height; ++i) add(box({200.0f + 44.0f * s, 609.0f - 22.0f * i}));
        for (int b = 0; b < balls; ++b) {
            auto* ball = tree->root()->create_child<KickingBody>();
            ball->kicks = kicks;
            ball->set_position({210.0f + 13.0f * b, 150.0f - 31.0f * (b % 5)});
            ball->set_shape(CollisionShape::circle(9));
            ball->set_max_contacts_reported(4);
            add(ball);
        }
        auto* area = tree->root()->create_child<PhysicsArea>("Zone");
        area->set_position({460, 400});
        area->set_shape(CollisionShape::rectangle({300, 60}));
        area->body_entered.connect([this](CollisionObject*) { ++entered; });
    }
    KickingBody* box(Vec2 at) {
        auto* b = tree->root()->create_child<KickingBody>();
        b->kicks = _kicks;
        b->set_position(at);
        b->set_shape(CollisionShape::rectangle({36, 22}));
        b->set_mass(2.0f);
        b->set_max_contacts_reported(2);
        return b;
    }
    void add(RigidBody* b) { bodies.push_back(b); }

    // Every body's placement, velocities and sleep, then the area's count and the world's steps.
    std::vector<float> state() const {
        std::vector<float> s;
        for (const RigidBody* b : bodies) {
            s.insert(s.end(),
                     {b->position().x, b->position().y, b->rotation(), b->linear_velocity().x,
                      b->linear_velocity().y, b->angular_velocity(), b->is_sleeping() ? 1.0f : 0.0f});
        }
        s.push_back(static_cast<float>(entered));
        s.push_back(static_cast<float>(world->step_count()));
        return s;
    }

private:
    bool _kicks;
};

TEST(PhysicsWorldOverlap, OpenStepsGiveTheSameWorldAsPlainOnes) {
    struct Case {
        std::string name;
        double frame_seconds;  // wall time per frame: one step, a catch-up of three, or half a step
        bool read_mid_step;    // whether everything is read while the solve runs
    };
    const std::vector<Case> cases = {
        {"one step a frame", SceneTree::PHYSICS_STEP, false},
        {"one step a frame, read while solving", SceneTree::PHYSICS_STEP, true},
        {"three steps a frame", 3 * SceneTree::PHYSICS_STEP, false},
        {"a step every other frame, read while solving", 0.5 * SceneTree::PHYSICS_STEP, true},
    };
    for (const Case& c : cases) {
        BusyYard plain, open;
        MainLoop plain_loop(*plain.tree), open_loop(*open.tree);
        size_t reads = 0;
        for (int f = 0; f < 150; ++f) {
            plain_loop.iterate(c.frame_seconds);
            const int steps = open_loop.begin_frame(c.frame_seconds);
            EXPECT_EQ(open.tree->is_physics_step_open(), steps > 0) << c.name;
            if (c.read_mid_step) reads += open.state().size();
            open_loop.end_frame();
            EXPECT_FALSE(open.world->is_step_open()) << c.name;
        }
        EXPECT_GT(plain.entered, 0) << c.name;
        EXPECT_EQ(open.state(), plain.state()) << c.name;
        EXPECT_EQ(open.world->early_waits() > 0, c.read_mid_step && reads > 0) << c.name;
    }
}

TEST(PhysicsWorldOverlap, ReadsAndChangesWhileSolvingSeeAndChangeTheSolvedWorld) {
    // The same moves made while the solve runs and after a plain step must give the same world: a read
    // sees the solved velocities, a change is not lost to the solver. Nothing kicks here, so the
    // velocities after the solve are those after the whole step.
    auto change = [](BusyYard& yard) {
        yard.bodies[3]->set_linear_velocity({250, -400});
        yard.bodies[40]->apply_central_impulse({-300, -200});
        yard.bodies[7]->set_collision_mask(0);
        yard.bodies[7]->set_collision_layer(0);
        yard.bodies.back()->set_position({900, 100});
    };
    BusyYard plain(12, 8, 40, false), open(12, 8, 40, false);
    for (BusyYard* y : {&plain, &open})
        for (int i = 0; i < 20; ++i) y->tree->physics_step();

    plain.tree->physics_step();
    const std::vector<float> solved = plain.state();
    change(plain);

    open.tree->start_physics_step();
    std::vector<float> seen = open.state();
    EXPECT_EQ(open.world->early_waits(), 1u);
    change(open);
    open.tree->finish_physics_step();
    // The placements follow the bodies at the finish: compare the velocities and sleep only.
    for (size_t i = 0; i + 2 < seen.size(); ++i) {
        if (i % 7 < 3) continue;
        EXPECT_EQ(seen[i], solved[i]) << "value " << i;
    }

    for (BusyYard* y : {&plain, &open})
        for (int i = 0; i < 60; ++i) y->tree->physics_step();
    EXPECT_EQ(open.state(), plain.state());
    EXPECT_GT(open.bodies[7]->position().y, 720.0f) << "it fell through once nothing collided with it";
}

TEST(PhysicsWorldOverlap, BodiesAndTheWholeTreeMayGoWhileAStepSolves) {
    {
        // A body in contact with others leaves mid-step: its partners get the step's other contacts
        // and none from it.
        BusyYard yard(4, 6, 0);
        for (int i = 0; i < 10; ++i) yard.tree->physics_step();
        RigidBody* doomed = yard.bodies[1];
        const ObjectId doomed_id = doomed->instance_id();
        yard.tree->start_physics_step();
        yard.tree->root()->remove_child(doomed).reset();
        yard.tree->finish_physics_step();
        const auto& below = yard.bodies[0]->contacts();
        EXPECT_FALSE(below.empty()) << "it rests on the ground";
        for (const PhysicsContact& c : below) EXPECT_NE(c.collider_id, doomed_id);
        for (int i = 0; i < 5; ++i) yard.tree->physics_step();
    }
    {
        // The tree goes with a step open: it finishes the step first.
        BusyYard yard;
        int integrations = 0;
        for (RigidBody* b : yard.bodies) static_cast<KickingBody*>(b)->on_integrate = [&] { ++integrations; };
        yard.tree->start_physics_step();
        yard.tree.reset();
        EXPECT_GT(integrations, 0);
    }
    {
        // A solve started on the world itself, behind the tree's back: every body leaving and the
        // world going wait for it.
        BusyYard yard;
        yard.world->start_step(SceneTree::PHYSICS_STEP, true);
        EXPECT_TRUE(yard.world->is_step_open());
        yard.tree.reset();
    }
}

TEST(PhysicsWorldOverlap, AnythingElseAskedOfTheTreeFinishesTheOpenStepFirst) {
    struct Case {
        std::string name;
        std::function<void(SceneTree&)> ask;
        bool paused_after;
    };
    const std::vector<Case> cases = {
        {"another step", [](SceneTree& t) { t.start_physics_step(); }, false},
        {"a plain step", [](SceneTree& t) { t.physics_step(); }, false},
        {"the frame update", [](SceneTree& t) { t.process_frame(SceneTree::PHYSICS_STEP); }, false},
        {"the end-of-frame flush", [](SceneTree& t) { t.flush_end_of_frame(); }, false},
        {"input",
         [](SceneTree& t) {
             InputEventKey key;
             t.push_input(key);
         },
         false},
        {"a notice", [](SceneTree& t) { t.notify_application(NOTIFICATION_APPLICATION_FOCUS_OUT); }, false},
        {"pause", [](SceneTree& t) { t.set_paused(true); }, true},
    };
    for (const Case& c : cases) {
        BusyYard yard;
        yard.tree->start_physics_step();
        EXPECT_TRUE(yard.world->is_step_open()) << c.name;
        EXPECT_EQ(yard.world->step_count(), 0u) << c.name << ": the step counts once finished";
        c.ask(*yard.tree);
        EXPECT_GE(yard.world->step_count(), 1u) << c.name;
        yard.tree->finish_physics_step();
        EXPECT_FALSE(yard.world->is_step_open()) << c.name;
        EXPECT_EQ(yard.tree->is_paused(), c.paused_after) << c.name;
        // Paused, the next open step leaves the world alone.
        const uint64_t steps = yard.world->step_count();
        yard.tree->start_physics_step();
        EXPECT_EQ(yard.world->is_step_open(), !c.paused_after) << c.name;
        yard.tree->finish_physics_step();
        EXPECT_EQ(yard.world->step_count(), steps + (c.paused_after ? 0 : 1)) << c.name;
    }
}

}  // namespace
}  // namespace khv::platform
