/*
 * Runs a physics world through a scene tree and compares bodies, contacts and areas with values
 * worked out by hand. Each test builds a Yard, adds bodies to its tree, steps whole frames and
 * reads the results back through the nodes, while lambdas in ProbeBody look inside a step. Lengths
 * are pixels, y grows downward, and a step is 1/60 s under a default gravity of 980 px/s², which
 * the expected numbers build on. The last tests compare whole runs with exact equality, so they
 * also pin the order in which the world handles its bodies.
 */
#include "platform/physics/physics_world.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_area.h"
#include "platform/physics/physics_body_state.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_body.h"

namespace khv::platform {
namespace {

// A rigid body whose force-integration step is a test's lambda.
class ProbeBody : public RigidBody {
public:
    std::function<void(PhysicsBodyState&)> on_integrate;
    // Counts the calls even without a lambda, so a test can tell that a body was skipped: asleep,
    // frozen or kept out of the world.
    int integrations = 0;

protected:
    void _integrate_forces(PhysicsBodyState& state) override {
        ++integrations;
        if (on_integrate) on_integrate(state);
    }
};

// The tree owns the nodes and the world is looked up from it, so tree must stay declared before
// world. The pointers the helpers return are borrowed and die with their node.
struct Yard {
    SceneTree tree;
    PhysicsWorld* world = PhysicsWorld::of(&tree);

    // One iteration is a full frame in its usual order: the physics step, the frame update, then
    // the end-of-frame flush. Tests that only need the solver still run all three.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step();
            tree.process_frame(SceneTree::PHYSICS_STEP);
            tree.flush_end_of_frame();
        }
    }
    // The ground: a wide static slab whose top is y = 620.
    StaticBody* ground(uint32_t layer = 1, uint32_t mask = 1) {
        auto* g = tree.root()->create_child<StaticBody>("Ground");
        g->set_collision_layer(layer);
        g->set_collision_mask(mask);
        // The position is the slab's centre: 720 less half the height of 200 puts the top at 620.
        // Horizontally it spans -1360 to 2640.
        g->set_position({640, 720});
        g->set_shape(CollisionShape::rectangle({4000, 200}));
        return g;
    }
    // Shape, mass and place are set before the node joins the tree, so the body enters the world
    // complete. Filters, velocities and freezing are set by the tests afterwards, on a body
    // already in the world.
    template <class T = ProbeBody>
    T* box(Vec2 at, Vec2 size, float mass = 1.0f) {
        auto b = std::make_unique<T>();
        b->set_position(at);
        b->set_shape(CollisionShape::rectangle(size));
        b->set_mass(mass);
        return tree.root()->add_child(std::move(b));
    }
    template <class T = ProbeBody>
    T* ball(Vec2 at, float radius, float mass = 1.0f) {
        auto b = std::make_unique<T>();
        b->set_position(at);
        b->set_shape(CollisionShape::circle(radius));
        b->set_mass(mass);
        return tree.root()->add_child(std::move(b));
    }
};

TEST(PhysicsWorld, FallsUnderTheConfiguredGravityInPixels) {
    Yard yard;
    EXPECT_FLOAT_EQ(yard.world->gravity().y, 980.0f);
    auto* body = yard.ball({100, 0}, 10);
    yard.step(60);
    EXPECT_NEAR(body->linear_velocity().y, 980.0f, 1.0f);
    // Velocity changes before position in each step, so the fall is 980/3600 × (1 + 2 + … + 60),
    // about 498 px. That is 8 px more than the formula's 490, and the tolerance of 10 allows for
    // it.
    EXPECT_NEAR(body->position().y, 490.0f, 10.0f);  // s = g t² / 2, stepped semi-implicitly

    Yard weightless;
    weightless.world->set_gravity({0, 0});
    auto* still = weightless.ball({100, 0}, 10);
    weightless.step(60);
    // Exact equality is fair here: with no gravity and no contact nothing may move the body at
    // all.
    EXPECT_EQ(still->position(), Vec2(100, 0));
}

TEST(PhysicsWorld, ImpulseOverMassIsASpeedChangeWhateverTheSize) {
    struct Case {
        float mass;
        Vec2 size;
    };
    // Two cases share a mass of 2 but differ in size, so a mass derived from the area instead of
    // the set value would show.
    for (const Case& c :
         std::vector<Case>{{0.5f, {10, 10}}, {2.0f, {10, 10}}, {2.0f, {200, 60}}, {12.0f, {76, 64}}}) {
        Yard yard;
        yard.world->set_gravity({0, 0});
        auto* body = yard.box({0, 0}, c.size, c.mass);
        yard.step();
        // The impulse grows with the mass, so each case expects the same speed: for 12 it is
        // (3600, -1440), and divided by 12 that is (300, -120). The velocity is read before any
        // further step, so the impulse has to show at once.
        body->apply_central_impulse(Vec2(300, -120) * c.mass);
        EXPECT_NEAR(body->linear_velocity().x, 300.0f, 0.01f) << c.mass;
        EXPECT_NEAR(body->linear_velocity().y, -120.0f, 0.01f) << c.mass;
        EXPECT_FLOAT_EQ(body->mass(), c.mass);
        yard.step(30);  // half a second at 300 px/s
        EXPECT_NEAR(body->position().x, 150.0f, 0.5f) << c.mass;
    }
}

TEST(PhysicsWorld, PerStepForceActsForOneStepOnly) {
    Yard yard;
    yard.world->set_gravity({0, 0});
    auto* body = yard.ball({0, 0}, 10, 3.0f);
    // One step of a = 600 px/s² adds 10 px/s; applying it in every step adds 600 px/s per second.
    body->apply_central_force({600.0f * 3.0f, 0});
    yard.step();
    EXPECT_NEAR(body->linear_velocity().x, 10.0f, 0.01f);
    // Ten more steps without a new force must leave the speed at 10 px/s; a force that was not
    // cleared would have added another 100.
    yard.step(10);
    EXPECT_NEAR(body->linear_velocity().x, 10.0f, 0.01f);
    // -1800 on a mass of 3 is -600 px/s², or -10 px/s a step. Of the 61 steps, 60 feel it, which
    // gives -600.
    body->on_integrate = [](PhysicsBodyState& s) { s.apply_central_force({0, -1800.0f}); };
    yard.step(61);  // the first integration's force acts from the second step on
    EXPECT_NEAR(body->linear_velocity().y, -600.0f, 0.5f);
}

TEST(PhysicsWorld, LayersAndMasksCollideWhenEitherMaskHoldsTheOtherLayer) {
    struct Case {
        uint32_t layer, mask, ground_layer, ground_mask;
        bool collides;
    };
    // A pair collides when mask & ground_layer or ground_mask & layer is nonzero. In {2, 0, 1, 2}
    // the body's own mask is empty, but the ground's mask 2 holds the body's layer 2, so it
    // collides. In {4, 8, 1, 2} both products are 0 and the body falls through.
    const std::vector<Case> cases = {
        {1, 1, 1, 1, true}, {2, 0, 1, 1, false}, {2, 1, 1, 0, true},
        {2, 0, 1, 2, true}, {0, 0, 1, 1, false}, {4, 8, 1, 2, false},
    };
    for (const Case& c : cases) {
        Yard yard;
        yard.ground(c.ground_layer, c.ground_mask);
        auto* body = yard.box({300, 560}, {40, 40});
        body->set_collision_layer(c.layer);
        body->set_collision_mask(c.mask);
        yard.step(60);
        if (c.collides) {
            // The box is 40 px tall, so its centre rests at 620 - 20 = 600. Without a collision a
            // second of falling takes it from 560 to about 1058, well past the 700 tested below.
            EXPECT_NEAR(body->position().y, 600.0f, 1.0f) << c.layer << "/" << c.mask;
        } else {
            EXPECT_GT(body->position().y, 700.0f) << c.layer << "/" << c.mask;
        }
    }
}

TEST(PhysicsWorld, CollisionExceptionsLetOnePairPassAndCanBeLifted) {
    Yard yard;
    yard.world->set_gravity({0, 0});
    auto* wall = yard.box({200, 0}, {20, 200}, 5.0f);
    // Frozen so that the balls cannot push it away: a wall that gave way would let b travel past x
    // = 200 as well.
    wall->set_frozen(true);
    auto* a = yard.ball({0, 0}, 10);
    auto* b = yard.ball({0, 60}, 10);
    // The exception is added on one side and asked of the other, since it belongs to the pair.
    a->add_collision_exception_with(wall);
    EXPECT_TRUE(wall->has_collision_exception_with(a));
    a->set_linear_velocity({600, 0});
    b->set_linear_velocity({600, 0});
    // At 600 px/s a ball covers 10 px a step, so 40 steps carry a free one to x = 400. The wall's
    // left face is at 190, which stops a ball of radius 10 near 180.
    yard.step(40);
    EXPECT_GT(a->position().x, 300.0f);  // passed through
    EXPECT_LT(b->position().x, 200.0f);  // stopped by the wall
    a->remove_collision_exception_with(wall);
    // The ball goes back to the left of the wall at y = -60, still within the wall's span of -100
    // to 100 and clear of b's lane.
    a->set_position({0, -60});
    a->set_linear_velocity({600, 0});
    yard.step(40);
    EXPECT_LT(a->position().x, 200.0f);
}

TEST(PhysicsWorld, ForceIntegrationReadsTheStepsContactsInPixels) {
    Yard yard;
    StaticBody* ground = yard.ground();
    auto* body = yard.box({300, 500}, {40, 40}, 2.0f);
    body->set_max_contacts_reported(4);
    struct Seen {
        uint64_t step;
        std::vector<PhysicsContact> contacts;
        Vec2 velocity;
    };
    std::vector<Seen> seen;
    // Each record keeps the contacts and the velocity as they stand after that step's solve, so
    // the step of the landing can be examined once the run is over.
    body->on_integrate = [&](PhysicsBodyState& s) {
        seen.push_back({s.step(), s.contacts(), s.linear_velocity()});
    };
    // The bottom edge starts at 520 and falls 100 px, which takes about 27 steps. The rest of the
    // 40 show the box on the ground, too few for it to fall asleep and break the run of
    // consecutive steps.
    yard.step(40);
    ASSERT_FALSE(seen.empty());
    // One integration per step, with the world's step counter.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].step, seen[i - 1].step + 1);
    EXPECT_EQ(seen.back().step, yard.world->step_count());

    auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return !s.contacts.empty(); });
    ASSERT_NE(first, seen.end());
    ASSERT_EQ(first->contacts.size(), 2u);  // the bottom edge: two points
    // The record before the landing exists because the box starts well above the ground. Its
    // velocity is the speed at the end of the last free step.
    const float approach = std::prev(first)->velocity.y;
    EXPECT_GT(approach, 350.0f);
    Vec2 total;
    for (const PhysicsContact& c : first->contacts) {
        EXPECT_EQ(c.collider(), ground);
        EXPECT_NEAR(c.local_position.y, 620.0f, 1.5f);
        EXPECT_NEAR(c.collider_position.y, 620.0f, 1.5f);
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);  // toward the ground
        // A contact carries the velocity from before the ground pushed back, with this step's
        // gravity already added: the approach speed plus 980/60, about 16.3 px/s.
        EXPECT_NEAR(c.local_velocity.y, approach + 980.0f / 60.0f, 1.0f);
        EXPECT_EQ(c.collider_velocity, Vec2(0, 0));
        total += c.impulse;
    }
    // The ground stopped the box: the impulse divided by the mass is the speed it lost.
    EXPECT_LT(total.y, 0.0f);
    // Up is negative, hence the sign. The speed lost is the approach speed plus this step's
    // gravity, less what is left after the solve. Impulses of both points have to be summed, as
    // each carries only part of the push.
    EXPECT_NEAR(-total.y / body->mass(), approach + 980.0f / 60.0f - first->velocity.y, 2.0f);

    // The cap holds.
    body->set_max_contacts_reported(1);
    body->set_position({300, 560});
    yard.step(2);
    EXPECT_LE(body->contacts().size(), 1u);

    // A contact kept past its step names its collider only while the collider lives.
    const PhysicsContact kept = first->contacts.front();
    EXPECT_EQ(kept.collider(), ground);
    // Holds nothing but the id, which shows that the collider is looked up by id and that the
    // other fields are not needed for it.
    PhysicsContact by_id;
    by_id.collider_id = kept.collider_id;
    EXPECT_EQ(by_id.collider(), ground);
    delete ground;
    EXPECT_EQ(kept.collider(), nullptr);
    EXPECT_EQ(by_id.collider(), nullptr);
}

TEST(PhysicsWorld, BodyStatesTellRigidBodiesFromOtherObjects) {
    Yard yard;
    StaticBody* ground = yard.ground();
    auto* body = yard.box({300, 500}, {40, 40});
    PhysicsBodyState of_body = body->physics_state();
    // The state can be built on a non-rigid collision object or on null; rigid_body() then answers
    // null, so callers must check it before use.
    PhysicsBodyState of_ground(ground);
    PhysicsBodyState of_nothing(nullptr);
    EXPECT_EQ(of_body.rigid_body(), body);
    EXPECT_EQ(of_ground.rigid_body(), nullptr);
    EXPECT_EQ(of_nothing.rigid_body(), nullptr);
    // Zero stands for a body that no impulse can move. The box below has the default mass of 1,
    // whose inverse is 1.
    EXPECT_EQ(of_ground.inverse_mass(), 0.0f);
    EXPECT_EQ(of_body.inverse_mass(), 1.0f);
    EXPECT_EQ(of_body.step(), yard.world->step_count());
    EXPECT_EQ(ground->world(), yard.world);
    // remove_child hands back the ownership. Keeping it in a variable leaves the body alive for
    // the next line; dropped, the node would be destroyed and body would dangle.
    const std::unique_ptr<Node> detached = yard.tree.root()->remove_child(body);
    EXPECT_EQ(body->world(), nullptr);
}

TEST(PhysicsWorld, ManyRestingBodiesEachGetTheImpulseThatHoldsThemUp) {
    // Enough touching pairs that the step's contact bookkeeping has to grow several times over.
    Yard yard;
    yard.ground();
    std::vector<ProbeBody*> boxes;
    std::vector<float> support(120, 0.0f);
    // Starts far above any real push, so the first step with contacts replaces it.
    std::vector<float> weakest(120, 1e9f);  // the smallest push of any step with contacts
    // The boxes stand 32 px apart and are 20 wide, so neighbours never start in touch. The row
    // runs from -1300 to 2508, inside the ground's span. Each bottom starts at 619, one pixel
    // above the ground, so they land together. Masses run from 1 to 3.
    for (int i = 0; i < 120; ++i) {
        ProbeBody* b =
            yard.box({-1300.0f + 32.0f * i, 609.0f}, {20, 20}, 1.0f + 0.25f * static_cast<float>(i % 9));
        b->set_max_contacts_reported(4);
        // A sleeping body gets no integration, so support would stop being refreshed and keep an
        // old value.
        b->set_can_sleep(false);
        // The index is captured by value because the lambda runs long after this loop pass; the
        // two vectors are captured by reference and keep their size, so support[i] stays valid.
        b->on_integrate = [&support, &weakest, i](PhysicsBodyState& s) {
            float up = 0.0f;
            // The ground pushes toward negative y, so subtracting makes the support a positive
            // number.
            for (const PhysicsContact& c : s.contacts()) up -= c.impulse.y;
            support[i] = up;
            if (!s.contacts().empty()) weakest[i] = std::min(weakest[i], up);
        };
        boxes.push_back(b);
    }
    yard.step(90);
    for (int i = 0; i < 120; ++i) {
        // At rest the ground's push per step is the weight times the step.
        const float weight_per_step = boxes[i]->mass() * 980.0f / 60.0f;
        // For a mass of 1 this is 16.33 a step, and 5 % of it is allowed for the solver's jitter.
        EXPECT_NEAR(support[i], weight_per_step, 0.05f * weight_per_step) << i;
        // Including the step in which all of them touched down at once.
        EXPECT_GT(weakest[i], 0.2f * weight_per_step) << i;
        // One record per touching pair: a flat box on the ground, two points.
        ASSERT_EQ(boxes[i]->contacts().size(), 2u) << i;
        for (const PhysicsContact& c : boxes[i]->contacts()) EXPECT_EQ(c.collider()->name(), "Ground") << i;
    }
}

TEST(PhysicsWorld, ReportsNoContactsWithoutACap) {
    Yard yard;
    yard.ground();
    // The bottom edge starts at 618, so the box lands within the first few of the ten steps and
    // real contacts exist to be left out.
    auto* body = yard.box({300, 598}, {40, 40});
    size_t seen = 0;
    body->on_integrate = [&](PhysicsBodyState& s) { seen += s.contacts().size(); };
    yard.step(10);
    // Without this the zero below could also mean that the lambda was never called.
    EXPECT_GT(body->integrations, 0);
    EXPECT_EQ(seen, 0u);
}

TEST(PhysicsWorld, FrozenBodiesHoldStillAndUnfreezingWakesThem) {
    Yard yard;
    auto* held = yard.box({100, 100}, {20, 20});
    held->set_frozen(true);
    yard.step(30);
    EXPECT_EQ(held->position(), Vec2(100, 100));
    EXPECT_EQ(held->integrations, 0);
    held->set_frozen(false);
    EXPECT_FALSE(held->is_sleeping());
    yard.step(30);
    // Half a second of free fall is about 127 px, so the box should be near y = 227.
    EXPECT_GT(held->position().y, 150.0f);
    // Freezing and unfreezing must bring back the mass the body had before.
    EXPECT_FLOAT_EQ(held->mass(), 1.0f);

    // A kinematic freeze follows its velocity and ignores gravity.
    auto* carried = yard.box({400, 100}, {20, 20});
    carried->set_freeze_mode(RigidBody::FreezeMode::KINEMATIC);
    carried->set_frozen(true);
    carried->set_linear_velocity({120, 0});
    yard.step(30);
    // 120 px/s for half a second is 60 px, from 400 to 460.
    EXPECT_NEAR(carried->position().x, 460.0f, 0.5f);
    EXPECT_NEAR(carried->position().y, 100.0f, 0.01f);
}

TEST(PhysicsWorld, RemovingOrUnfreezingASupportWakesWhatRestsOnIt) {
    for (bool destroy : {true, false}) {
        Yard yard;
        auto* plank = yard.box({300, 400}, {200, 20}, 4.0f);
        plank->set_frozen(true);
        // The crate's bottom, 370 + 20, meets the plank's top, 400 - 10, so it starts at rest and
        // can fall asleep soon.
        auto* crate = yard.box({300, 370}, {40, 40});
        yard.step(120);
        // The crate has to be asleep first. Box2D does not move a sleeping body, so if nothing
        // woke it, it would hang in the air once its support is gone.
        ASSERT_TRUE(crate->is_sleeping());
        const float rest = crate->position().y;
        if (destroy) {
            plank->queue_free();
        } else {
            plank->set_frozen(false);
        }
        yard.step(30);
        EXPECT_GT(crate->position().y, rest + 50.0f) << (destroy ? "destroyed" : "unfrozen");
    }
}

TEST(PhysicsWorld, RestingBodiesFallAsleepAndWakeWhenMoved) {
    Yard yard;
    yard.ground();
    auto* crate = yard.box({300, 600}, {40, 40});
    yard.step(90);
    EXPECT_TRUE(crate->is_sleeping());
    EXPECT_NEAR(crate->position().y, 600.0f, 0.5f);  // the drawn outline rests on the ground line
    EXPECT_TRUE(crate->is_touching_anything());
    // Taken while asleep; an equal count ten steps later shows that the sleeping body was skipped.
    const int integrations = crate->integrations;
    yard.step(10);
    EXPECT_EQ(crate->integrations, integrations);  // asleep: no force-integration steps
    crate->set_linear_velocity({0, -300});
    // Checked before the next step: setting a velocity wakes the body at once.
    EXPECT_FALSE(crate->is_sleeping());
    yard.step();
    EXPECT_LT(crate->position().y, 600.0f);
}

TEST(PhysicsWorld, ContinuousBodiesDoNotTunnelThroughThinBlocks) {
    // These speeds cover 50 and 150 px a step, while slab and ball together are only 26 px deep,
    // so testing positions step by step could miss the hit.
    for (float speed : {3000.0f, 9000.0f}) {
        Yard yard;
        yard.world->set_gravity({0, 0});
        auto* slab = yard.box({400, 0}, {6, 120}, 3.0f);
        auto* cat = yard.ball({0, 0}, 10, 1.0f);
        cat->set_continuous(true);
        cat->set_linear_velocity({speed, 0});
        yard.step(30);
        // The slab is free to move and gets pushed along, so the ball is compared with where the
        // slab is now and not with x = 400.
        EXPECT_LT(cat->position().x, slab->position().x) << speed;
        EXPECT_GT(slab->linear_velocity().x, 0.0f) << speed;
    }
}

TEST(PhysicsWorld, AreasReportMovingBodiesThatEnter) {
    Yard yard;
    yard.world->set_gravity({0, 0});
    auto* area = yard.tree.root()->create_child<PhysicsArea>("Rope");
    area->set_position({300, 0});
    // Spans x from 295 to 305 and y from -70 to 70, so the lanes at y = 0 and y = 50 both cross it
    // and the parked box at (300, 40) overlaps it.
    area->set_shape(CollisionShape::rectangle({10, 140}));
    std::vector<CollisionObject*> entered;
    area->body_entered.connect([&](CollisionObject* b) { entered.push_back(b); });

    auto* mover = yard.ball({0, 0}, 10);
    mover->set_linear_velocity({600, 0});
    auto* parked = yard.box({300, 40}, {20, 20});
    parked->set_frozen(true);
    auto* other_layer = yard.ball({0, 50}, 10);
    // Layer and mask 4 share no bit with the defaults used by the area and the parked box, so this
    // ball passes through both.
    other_layer->set_collision_layer(4);
    other_layer->set_collision_mask(4);
    other_layer->set_linear_velocity({600, 0});
    yard.step(60);
    ASSERT_EQ(entered.size(), 1u);  // once, and neither the frozen nor the filtered body
    EXPECT_EQ(entered[0], mover);
    // Its solid neighbours are not stopped by it.
    EXPECT_GT(mover->position().x, 500.0f);

    // The same pass is repeated with monitoring off; an unchanged count shows that no signal came.
    area->set_monitoring(false);
    mover->set_position({0, 0});
    mover->set_linear_velocity({600, 0});
    yard.step(60);
    EXPECT_EQ(entered.size(), 1u);
}

TEST(PhysicsWorld, ConvexPolygonsOfAnySizeRestOnTheirOutline) {
    // Twelve corners are more than the eight Box2D allows by default in one polygon shape, so this
    // size takes a path of its own.
    for (int sides : {3, 6, 12}) {
        Yard yard;
        yard.ground();
        std::vector<Vec2> outline;
        for (int i = 0; i < sides; ++i) {
            // The first corner is at a quarter turn, which points straight down because y grows
            // downward. With the centre at 560 and a radius of 40 it starts 20 px above the
            // ground.
            const float a = static_cast<float>(M_PI) * (0.5f + 2.0f * i / sides);
            outline.push_back(Vec2::from_angle(a) * 40.0f);
        }
        auto body = std::make_unique<ProbeBody>();
        body->set_position({300, 560});
        body->set_shape(CollisionShape::convex_polygon(outline));
        body->set_mass(2.0f);
        auto* poly = yard.tree.root()->add_child(std::move(body));
        yard.step(180);
        // The lowest vertex (straight down, 40 px) rests on the ground line, give or take a pixel.
        float lowest = -1e9f;
        // The polygon may have tipped onto an edge, so each corner is carried into the world and
        // the largest y, the lowest point, is used.
        for (Vec2 p : outline) lowest = std::max(lowest, poly->global_transform().xform(p).y);
        EXPECT_NEAR(lowest, 620.0f, 1.5f) << sides;
        EXPECT_FLOAT_EQ(poly->mass(), 2.0f);
    }
}

TEST(PhysicsWorld, TakesOnlyBodiesItCanHold) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // The names count 100 px to a metre, so 1e6 px is 10 km. The place and the shape's own offset
    // are limited alike: an offset of 2e6 is refused even for a body at the origin. Sizes that are
    // infinite or not a number are refused as well.
    const struct {
        const char* what;
        CollisionShape shape;
        Vec2 at;
        bool taken;
    } cases[] = {
        {"a block of the yard", CollisionShape::rectangle({24, 140}), {900, 500}, true},
        {"a block 1 km tall", CollisionShape::rectangle({24, 1e5f}), {900, 500}, true},
        {"a block 1e16 px tall", CollisionShape::rectangle({24, 1e16f}), {900, 500}, false},
        {"a block 1e20 px tall", CollisionShape::rectangle({24, 1e20f}), {900, 500}, false},
        {"a block 3e38 px wide", CollisionShape::rectangle({3e38f, 24}), {900, 500}, false},
        {"an infinite block", CollisionShape::rectangle({INF, 24}), {900, 500}, false},
        {"a ball of NaN radius", CollisionShape::circle(NaN), {900, 500}, false},
        {"a ball 10 km out", CollisionShape::circle(25), {1e6f, 500}, true},
        {"a ball past 10 km", CollisionShape::circle(25), {900, -1.1e6f}, false},
        {"a ball at 1e9 px", CollisionShape::circle(25), {1e9f, 500}, false},
        {"a ball at NaN", CollisionShape::circle(25), {NaN, 500}, false},
        {"an offset past 10 km", CollisionShape::rectangle({24, 24}, {0, 2e6f}), {0, 0}, false},
        {"an outline 1e20 px across",
         CollisionShape::convex_polygon({{0, 0}, {1e20f, 0}, {0, 30}}),
         {0, 0},
         false},
        {"an outline of a house",
         CollisionShape::convex_polygon({{-40, 30}, {40, 30}, {0, -40}}),
         {700, 500},
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(PhysicsWorld::can_take(c.shape, c.at), c.taken) << c.what;

    // Bodies it cannot hold never reach Box2D (which would abort on their mass or their place): the shape
    // is left out, the misplaced body stays out of the world, and the rest of the yard steps on.
    Yard yard;
    yard.ground();
    for (const float tall : {1e16f, 1e19f, 1e20f, 1e25f, 3e38f}) yard.box({900, 300}, {24, tall}, 3.0f);
    yard.box({900, 300}, {24, 1e5f}, 3.0f);
    yard.box({900, 300}, {1e-30f, 1e-30f}, 3.0f);
    // Its place is out of range, so it stays a node in the tree without taking part in the steps;
    // its integration count must remain 0.
    ProbeBody* far = yard.ball({1e20f, 500}, 25);
    // Stands at x = 300, away from the huge blocks at 900, so its landing depends on the ground
    // alone.
    ProbeBody* kept = yard.box({300, 560}, {40, 40});
    yard.step(30);
    EXPECT_EQ(far->integrations, 0);
    EXPECT_NEAR(kept->position().y, 600.0f, 1.5f) << "the ordinary block landed on the ground";
}

// Contacts of the world's moving bodies: the total and the most on one body.
std::pair<int, int> contact_counts(PhysicsWorld* world) {
    int most = 0;
    for (const b2Body* b = world->b2_world()->GetBodyList(); b != nullptr; b = b->GetNext()) {
        // The ground may touch every body in a pile, so it is left out of the highest count. Its
        // contacts are still part of the total below.
        if (b->GetType() == b2_staticBody) continue;
        int count = 0;
        // Box2D links a contact into the lists of both its bodies, so adding up these counts would
        // count a pair of moving bodies twice. That is why the total comes from the world.
        for (const b2ContactEdge* e = b->GetContactList(); e != nullptr; e = e->next) ++count;
        most = std::max(most, count);
    }
    return {world->b2_world()->GetContactCount(), most};
}

TEST(PhysicsWorld, APileOnOnePointStaysWithinTheContactBudget) {
    // 150 boxes and 150 balls on one point would make all 44850 pairs contacts. Past CROWD_PAIRS a new
    // pair needs both moving bodies below MAX_CONTACTS_PER_BODY, which bounds the total.
    Yard yard;
    yard.ground();
    constexpr int BODIES = 300;
    for (int i = 0; i < BODIES / 2; ++i) {
        yard.box({640, 560}, {34, 60});
        yard.ball({640, 560}, 25);
    }
    for (int step = 0; step < 60; ++step) {
        yard.step();
        // Checked after every step, since the count changes as the pile bursts apart and the end
        // alone could miss a peak.
        ASSERT_LE(contact_counts(yard.world).first,
                  PhysicsWorld::CROWD_PAIRS + BODIES * PhysicsWorld::MAX_CONTACTS_PER_BODY)
            << "step " << step;
    }

    // A dense cluster in a world below CROWD_PAIRS keeps every pair, however many fall on one body.
    Yard cluster;
    cluster.ground();
    // The centres spread over 14.75 px but a ball is only 4 px across, so many pairs do not touch.
    // They still count, because Box2D makes a contact as soon as two enlarged bounding boxes
    // overlap.
    for (int i = 0; i < 60; ++i) cluster.ball({640.0f + 0.25f * i, 560.0f}, 2.0f);
    cluster.step();
    const auto [total, most] = contact_counts(cluster.world);
    EXPECT_GT(most, PhysicsWorld::MAX_CONTACTS_PER_BODY);
    // 60 balls form 60 × 59 / 2 = 1770 pairs, and none may be dropped.
    EXPECT_GE(total, 60 * 59 / 2);
}

TEST(PhysicsWorld, AnotherBodysStateIsReadable) {
    Yard yard;
    yard.world->set_gravity({0, 0});
    auto* a = yard.ball({0, 0}, 10);
    auto* b = yard.ball({100, 0}, 10);
    b->set_linear_velocity({0, 50});
    b->set_angular_velocity(2.0f);
    Vec2 read;
    Vec2 at_rim;
    a->on_integrate = [&](PhysicsBodyState&) {
        // A state can be opened on another body from within this one's integration.
        PhysicsBodyState other(b);
        read = other.linear_velocity();
        at_rim = other.velocity_at_offset({10, 0});
    };
    yard.step();
    EXPECT_NEAR(read.y, 50.0f, 1e-3f);
    // Spinning toward +y: the rim point at +x moves further toward +y.
    EXPECT_NEAR(at_rim.y, 70.0f, 1e-3f);
}

TEST(PhysicsWorld, BodiesAndTheirNodesFollowEachOther) {
    Yard yard;
    auto* actors = yard.tree.root()->create_child<Node2D>("Actors");
    actors->set_position({100, 50});
    auto body = std::make_unique<ProbeBody>();
    body->set_position({10, 0});
    body->set_shape(CollisionShape::circle(5));
    auto* b = actors->add_child(std::move(body));
    EXPECT_EQ(b->global_position(), Vec2(110, 50));
    yard.step(30);
    // The body fell in the world; the node's local position says the same under its parent.
    EXPECT_NEAR(b->position().x, 10.0f, 1e-3f);
    // Half a second of falling is about 127 px. It shows in the local position, since the parent
    // itself does not move.
    EXPECT_GT(b->position().y, 100.0f);
    EXPECT_NEAR(b->global_position().y, b->position().y + 50.0f, 1e-3f);
    // A placement set through Node2D alone reaches the body before the next step.
    static_cast<Node2D*>(b)->set_transform(Transform2D::from_parts({300, 0}, 0.5f, {1, 1}));
    // Clears the speed gained in the fall, so that the one step below adds just 980/3600, about
    // 0.27 px.
    b->set_linear_velocity({0, 0});
    yard.step(1);
    // The local x of 300 plus the parent's 100.
    EXPECT_NEAR(b->global_position().x, 400.0f, 1e-3f);
    EXPECT_NEAR(b->global_position().y, 50.0f + 980.0f / 3600.0f, 0.01f);
    EXPECT_NEAR(b->rotation(), 0.5f, 1e-4f);
}

TEST(PhysicsWorld, PausedTreesDoNotStep) {
    Yard yard;
    auto* body = yard.ball({0, 0}, 10);
    yard.tree.set_paused(true);
    // The frame update and the flush still run here; only the physics step has to leave the world
    // alone.
    yard.step(10);
    EXPECT_EQ(body->position(), Vec2(0, 0));
    EXPECT_EQ(yard.world->step_count(), 0u);
    yard.tree.set_paused(false);
    yard.step(1);
    EXPECT_EQ(yard.world->step_count(), 1u);
}

// A small messy yard: the same inputs must give bit-identical results.
std::vector<float> run_yard() {
    Yard yard;
    yard.ground();
    std::vector<RigidBody*> bodies;
    // Six rows of four boxes, with gaps of 5 px between columns and 1 px between rows, so the
    // stacks settle into many contacts at once.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            bodies.push_back(yard.box({400.0f + 45.0f * j, 600.0f - 41.0f * i}, {40, 40}, 2.0f));
    auto* cat = yard.ball({0, 300}, 23, 4.0f);
    cat->set_continuous(true);
    cat->set_linear_velocity({900, -200});
    bodies.push_back(cat);
    yard.step(240);
    std::vector<float> out;
    for (RigidBody* b : bodies) {
        out.push_back(b->position().x);
        out.push_back(b->position().y);
        out.push_back(b->rotation());
    }
    return out;
}

TEST(PhysicsWorld, SameInputsGiveTheSameResults) {
    const std::vector<float> first = run_yard();
    const std::vector<float> second = run_yard();
    ASSERT_EQ(first.size(), second.size());
    // Compared without a tolerance on purpose: a tiny difference from, say, iteration order would
    // grow with further steps.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST(PhysicsWorld, ATallStackStandsStill) {
    Yard yard;
    yard.ground();
    std::vector<RigidBody*> stack;
    // Each box starts exactly on the one below, with centres at 600, 560 and so on up to 160, so
    // the solver has no gap to close.
    for (int i = 0; i < 12; ++i) stack.push_back(yard.box({640, 620.0f - 20.0f - 40.0f * i}, {90, 40}, 2.0f));
    std::vector<Vec2> start;
    for (RigidBody* b : stack) start.push_back(b->position());
    // 1800 steps are 30 seconds, long enough for a slow creep or lean to add up.
    yard.step(30 * 60);
    for (size_t i = 0; i < stack.size(); ++i) {
        EXPECT_LT(stack[i]->position().distance_to(start[i]), 1.0f) << i;
        EXPECT_TRUE(stack[i]->is_sleeping()) << i;
    }
}

}  // namespace
}  // namespace khv::platform

namespace khv::platform {
namespace {

// A pile of boxes and balls thrown together onto the ground, built under `holder`; answers the bits of
// every body's position and velocity after `steps` steps.
std::vector<float> pile_after(Yard& yard, Node* holder, int steps) {
    // The ground goes under the holder too, so removing the holder empties the world completely.
    auto g = std::make_unique<StaticBody>("Ground");
    g->set_position({640, 720});
    g->set_shape(CollisionShape::rectangle({4000, 200}));
    holder->add_child(std::move(g));
    std::vector<RigidBody*> bodies;
    // Columns are 23 px apart but the boxes are 30 wide, so neighbours overlap at the start and
    // the solver has to push them apart.
    for (int i = 0; i < 12; ++i) {
        auto b = std::make_unique<RigidBody>();
        b->set_position(
            {500.0f + 23.0f * static_cast<float>(i % 4), 560.0f - 41.0f * static_cast<float>(i / 4)});
        b->set_shape(i % 3 == 0 ? CollisionShape::circle(14) : CollisionShape::rectangle({30, 40}));
        // Gives speeds from -40 to 40 without random numbers: for i = 3, 21 % 5 is 1, and 20 - 40
        // is -20.
        b->set_linear_velocity({static_cast<float>(i * 7 % 5) * 20.0f - 40.0f, 0.0f});
        bodies.push_back(holder->add_child(std::move(b)));
    }
    yard.step(steps);
    std::vector<float> bits;
    for (const RigidBody* b : bodies) {
        bits.push_back(b->global_position().x);
        bits.push_back(b->global_position().y);
        bits.push_back(b->linear_velocity().x);
        bits.push_back(b->angular_velocity());
    }
    return bits;
}

TEST(PhysicsWorld, AWorldEveryBodyLeftMovesTheNextBodiesAsAFreshWorldWould) {
    Yard fresh;
    const std::vector<float> first = pile_after(fresh, fresh.tree.root(), 90);

    // Another yard plays something else first: bodies coming and going, and a wall of blocks so large
    // that the world solves its steps as a crowd. Then all of it goes.
    Yard used;
    Node* before = used.tree.root()->create_child<Node>("Before");
    for (int i = 0; i < 30; ++i) {
        auto b = std::make_unique<RigidBody>();
        b->set_position({300.0f + 31.0f * static_cast<float>(i), 400.0f + static_cast<float>(i % 7) * 20.0f});
        b->set_shape(CollisionShape::circle(9.0f + static_cast<float>(i % 4)));
        before->add_child(std::move(b));
    }
    // Its own ground and twelve bodies come after the thirty balls in the child list, so the even
    // indices freed next, 0 to 18, are balls.
    pile_after(used, before, 40);
    for (size_t i = 0; i < 20; i += 2) before->children()[i]->queue_free();
    used.step(20);
    // 40 columns of 32 make 1280 blocks of 10 px placed edge to edge, the lowest row standing on
    // the ground line at 620.
    for (int column = 0; column < 40; ++column) {
        for (int row = 0; row < 32; ++row) {
            auto b = std::make_unique<RigidBody>();
            b->set_position(
                {100.0f + 10.0f * static_cast<float>(column), 615.0f - 10.0f * static_cast<float>(row)});
            b->set_shape(CollisionShape::rectangle({10, 10}));
            before->add_child(std::move(b));
        }
    }
    used.step(2);
    // Resetting the returned owner destroys the holder with its whole subtree right here, before
    // the count is checked.
    used.tree.root()->remove_child(before).reset();
    // The comparison only makes sense from an empty world; a body left behind would disturb the
    // second pile.
    ASSERT_EQ(used.world->body_count(), 0u);

    const std::vector<float> again = pile_after(used, used.tree.root(), 90);
    ASSERT_EQ(again.size(), first.size());
    // Comparing the bits is stricter than ==, which takes 0.0 and -0.0 as equal.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(again[i]), std::bit_cast<uint32_t>(first[i])) << "value " << i;
}

}  // namespace
}  // namespace khv::platform
