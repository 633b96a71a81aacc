#include "game/actors/impact_motion.h"

#include <gtest/gtest.h>

#include "actor_yard.h"
#include "game/actors/wooden_block.h"
#include "platform/physics/physics_body_state.h"

namespace khv::game {
namespace {

using platform::PhysicsBodyState;
using platform::Vec2;
using testing::ActorYard;

// A block floating in a yard without gravity or ground, so its velocities change only when a test sets them.
struct FloatingBlock {
    ActorYard yard{false, false};
    WoodenBlock* block = yard.add(ActorTemplates::block({640, 300}, {40, 120}, "metal"));

    // Sets the block's velocities, then takes one step, in whose force-integration step the block captures.
    void step_at(Vec2 linear, float angular) {
        block->set_linear_velocity(linear);
        block->set_angular_velocity(angular);
        yard.frames(1);
    }
    uint64_t world_step() const { return PhysicsBodyState(block).step(); }
};

// Within 1 px/s: the body template's damping takes a little off every step before the capture sees it.
void expect_near(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1.0f);
    EXPECT_NEAR(actual.y, expected.y, 1.0f);
}

TEST(ImpactMotion, EachStepsCaptureMovesTheLastOneIntoThePreviousAndMarksTheStep) {
    FloatingBlock f;
    f.step_at({100, 0}, 0.5f);
    f.step_at({0, -250}, -1.5f);
    const ImpactMotion& motion = f.block->impact_motion;
    EXPECT_EQ(motion.step_mark(), static_cast<int64_t>(f.world_step()));
    expect_near(motion.linear(), {0, -250});
    EXPECT_NEAR(motion.angular(), -1.5f, 0.01f);
    expect_near(motion.previous_linear(), {100, 0});
    EXPECT_NEAR(motion.previous_angular(), 0.5f, 0.01f);
}

TEST(ImpactMotion, ASecondCaptureInTheSameStepKeepsThePreviousVelocities) {
    FloatingBlock f;
    f.step_at({100, 0}, 0.0f);
    f.step_at({200, 0}, 0.0f);
    // Another capture of the same step (the counter unchanged) only refreshes the current pair.
    f.block->set_linear_velocity({300, 0});
    ImpactMotion& motion = f.block->impact_motion;
    motion.capture(PhysicsBodyState(f.block));
    expect_near(motion.linear(), {300, 0});
    expect_near(motion.previous_linear(), {100, 0});
    EXPECT_EQ(motion.step_mark(), static_cast<int64_t>(f.world_step()));
}

TEST(ImpactMotion, TheVelocityBeforeAStepIsThePreviousCaptureOnceThatStepWasCaptured) {
    FloatingBlock f;
    f.step_at({100, 0}, 0.0f);
    f.step_at({200, 0}, 0.0f);
    const ImpactMotion& motion = f.block->impact_motion;
    const uint64_t step = f.world_step();
    // In the step that was captured, "before" is the capture before it; asked about the next step (not yet
    // captured), the last capture is what the body moved with before it.
    expect_near(motion.velocity_before_step({0, 0}, step), {100, 0});
    expect_near(motion.velocity_before_step({0, 0}, step + 1), {200, 0});
}

TEST(ImpactMotion, ThePointVelocityTurnsTheWayThePhysicsTurnsTheBody) {
    FloatingBlock f;
    f.step_at({30, -20}, 2.0f);
    f.step_at({30, -20}, 2.0f);
    const ImpactMotion& motion = f.block->impact_motion;
    const PhysicsBodyState state(f.block);
    // Angles grow from +x toward +y: a point below the centre of a body turning at +2 rad/s moves toward -x.
    for (const Vec2 offset : {Vec2{0, 50}, Vec2{-20, 0}, Vec2{15, -60}}) {
        const Vec2 tracked = motion.velocity_before_step(offset, state.step() + 1);
        expect_near(tracked, state.velocity_at_offset(offset));
    }
    expect_near(ImpactMotion::point_velocity({0, 0}, 2.0f, {0, 50}), {-100, 0});
    expect_near(ImpactMotion::point_velocity({0, 0}, 2.0f, {50, 0}), {0, 100});
}

TEST(ImpactMotion, ASeedBecomesTheVelocityBeforeTheNextCapturedStep) {
    FloatingBlock f;
    f.step_at({500, 0}, 3.0f);
    ImpactMotion& motion = f.block->impact_motion;
    motion.seed({0, 400}, -1.0f);
    EXPECT_EQ(motion.step_mark(), -1);
    expect_near(motion.linear(), {0, 400});
    expect_near(motion.previous_linear(), {0, 400});
    EXPECT_NEAR(motion.previous_angular(), -1.0f, 1e-6f);
    // A seeded body asked before any capture answers with the seed at every step.
    expect_near(motion.velocity_before_step({0, 0}, f.world_step()), {0, 400});

    // The launch (seed) and the body's own velocity after it: the next captured step reports the seed as
    // what came before, not the velocity of the step before the launch.
    f.step_at({0, 450}, -1.0f);
    expect_near(motion.previous_linear(), {0, 400});
    expect_near(motion.linear(), {0, 450});
    expect_near(motion.velocity_before_step({0, 0}, f.world_step()), {0, 400});
}

}  // namespace
}  // namespace khv::game
