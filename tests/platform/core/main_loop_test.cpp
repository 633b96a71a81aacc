/*
 * Checks how frame times become physics steps of 1/60 s and frame updates, and how timers and
 * tweens run on that clock. MainLoop::iterate takes the seconds since the last frame, advances its
 * tree and returns the number of steps taken. In fixed-step mode it ignores the given time and
 * counts every call as 1/60 s before scaling. The timer and tween tests use that mode, so calls
 * with 0 still move time on and a number of frames stands for a known time.
 */
#include "platform/core/main_loop.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"
#include "platform/core/timer.h"
#include "platform/core/tween.h"

namespace khv::platform {
namespace {

// Time too short for a step is carried over. Two frames of 1/144 s make 0.0139 s, less than a step
// of 0.0167 s, and the third brings 0.0208 s and the first step. Zero and negative times owe
// nothing.
TEST(MainLoop, TakesTheFixedStepsThatTheFrameTimesOwe) {
    struct Case {
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {{1.0 / 60, 1.0 / 60, 1.0 / 60}, {1, 1, 1}},
        {{1.0 / 30}, {2}},
        {{1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 1, 0, 1}},
        {{1.0 / 144, 1.0 / 144, 1.0 / 144}, {0, 0, 1}},
        {{0.0, -1.0}, {0, 0}},
        // A stall: capped at 8 steps, and the rest of the debt is dropped.
        {{1.0, 1.0 / 60}, {8, 1}},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        MainLoop loop(tree);
        std::vector<int> steps;
        for (double f : c.frames) steps.push_back(loop.iterate(f));
        EXPECT_EQ(steps, c.steps);
        int total = 0;
        for (int s : c.steps) total += s;
        EXPECT_EQ(tree.physics_frames(), static_cast<uint64_t>(total));
    }
}

TEST(MainLoop, FixedStepModeTakesExactlyOneStepPerFrameWhateverTheClock) {
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    for (double f : {0.0, 0.5, 1.0 / 240, 3.0}) EXPECT_EQ(loop.iterate(f), 1);
    EXPECT_EQ(tree.physics_frames(), 4u);
    EXPECT_NEAR(tree.elapsed_seconds(), 4.0 / 60.0, 1e-12);
}

// Part steps are carried over here too: at scale 1.5 the first frame owes 1.5 steps and takes 1,
// and the second has 0.5 + 1.5 = 2 to take.
TEST(MainLoop, TheTreesTimeScaleSpeedsOrSlowsThePhysicsAndTheFrameUpdates) {
    struct Case {
        bool fixed;
        double scale;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const Case cases[] = {
        // Fixed steps count the scale in steps: slow motion steps every fourth frame, a fast-forward
        // several times in each.
        {true, 0.25, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1}},
        {true, 3.0, {0, 0}, {3, 3}},
        {true, 1.5, {0, 0, 0, 0}, {1, 2, 1, 2}},
        {false, 0.5, {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60}, {0, 1, 0, 1}},
        {false, 8.0, {1.0 / 60, 1.0 / 30}, {8, 16}},
        // A stall under a fast-forward is capped at 8 steps per unit of scale.
        {false, 2.0, {1.0}, {16}},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        MainLoop loop(tree);
        loop.set_fixed_step(c.fixed);
        tree.set_time_scale(c.scale);
        std::vector<int> steps;
        double frame_time = 0.0;
        for (double f : c.frames) {
            steps.push_back(loop.iterate(f));
            // The cap holds back physics only. In the stall case the tree's clock moves on by the
            // full 2.0 s although just 16 steps are taken.
            frame_time += (c.fixed ? 1.0 / 60 : f) * c.scale;
        }
        EXPECT_EQ(steps, c.steps) << c.scale;
        EXPECT_NEAR(tree.elapsed_seconds(), frame_time, 1e-12) << "frame updates on the scaled clock";
    }
    SceneTree tree;
    // Zero, negative and NaN scales fall to the lower limit; the previous scale is not kept.
    for (const double wrong : {0.0, -2.0, std::nan("")}) {
        tree.set_time_scale(wrong);
        EXPECT_EQ(tree.time_scale(), SceneTree::MIN_TIME_SCALE) << wrong;
    }
    tree.set_time_scale(1000.0);
    EXPECT_EQ(tree.time_scale(), SceneTree::MAX_TIME_SCALE);
}

TEST(Timer, OneShotFiresOnceAndRepeatingKeepsItsRhythm) {
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto* once = tree.root()->create_child<Timer>();
    once->set_one_shot(true);
    once->start(0.6);
    auto* repeat = tree.root()->create_child<Timer>();
    repeat->start(0.25);
    int once_count = 0, repeat_count = 0;
    once->timeout.connect([&] { ++once_count; });
    repeat->timeout.connect([&] { ++repeat_count; });
    for (int i = 0; i < 35; ++i) loop.iterate(0);
    EXPECT_EQ(once_count, 0);  // 35 frames = 0.583 s
    // Together with the 35 frames above this makes 120 frames, or 2.0 s.
    for (int i = 0; i < 85; ++i) loop.iterate(0);
    EXPECT_EQ(once_count, 1);
    EXPECT_TRUE(once->is_stopped());
    EXPECT_EQ(repeat_count, 8);  // 2.0 s / 0.25 s
    // A restart postpones the timeout: the editor's autosave relies on that.
    once->start();
    // start() without a time uses the earlier 0.6 s, or 36 frames. Neither run of 30 frames
    // reaches that, and without the restart the second would have fired. Ten more frames make 40
    // since the restart, which is enough.
    for (int i = 0; i < 30; ++i) loop.iterate(0);
    once->start();
    for (int i = 0; i < 30; ++i) loop.iterate(0);
    EXPECT_EQ(once_count, 1);
    for (int i = 0; i < 10; ++i) loop.iterate(0);
    EXPECT_EQ(once_count, 2);
}

TEST(Timer, StopsUnderThePause) {
    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto* t = tree.root()->create_child<Timer>();
    // 0.1 s is 6 frames, so the 30 frames below would have been plenty for a timeout had the pause
    // not held the timer.
    t->start(0.1);
    tree.set_paused(true);
    for (int i = 0; i < 30; ++i) loop.iterate(0);
    EXPECT_NEAR(t->time_left(), 0.1, 1e-9);
}

TEST(Tween, EasesSequencesPausesAndStops) {
    const double eps = 1e-9;
    EXPECT_NEAR(ease(0.5, TransitionType::SINE, EaseType::IN), 1.0 - std::cos(M_PI / 4), eps);
    // Easing out mirrors easing in: 1 - 0.5² = 0.75. In-out at a quarter is 2 * 0.25² = 0.125, and
    // a progress beyond 1 counts as 1.
    EXPECT_NEAR(ease(0.5, TransitionType::QUAD, EaseType::OUT), 0.75, eps);
    EXPECT_NEAR(ease(0.25, TransitionType::QUAD, EaseType::IN_OUT), 0.125, eps);
    EXPECT_NEAR(ease(0.5, TransitionType::SINE, EaseType::IN_OUT), 0.5, eps);
    EXPECT_NEAR(ease(2.0, TransitionType::QUAD, EaseType::IN), 1.0, eps);

    SceneTree tree;
    MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto* tween = tree.root()->create_child<Tween>();
    // Starts outside the ranges that the tween writes, so an early write would show.
    double a = -1, b = -1;
    bool called = false;
    int finished = 0;
    // The first property takes 0.5 s, then comes the callback, then the second property. join()
    // makes the interval run beside that property instead of after it, so the whole lasts 0.5 +
    // 1.0 = 1.5 s.
    tween->add_property([&](double v) { a = v; }, 0.0, 10.0, 0.5)
        .add_callback([&] { called = true; })
        .add_property([&](double v) { b = v; }, 1.0, 0.0, 0.5, TransitionType::QUAD, EaseType::OUT)
        .join()
        .add_interval(1.0);
    tween->finished.connect([&] { ++finished; });
    for (int i = 0; i < 5; ++i) loop.iterate(0);
    EXPECT_DOUBLE_EQ(a, -1);  // nothing before play()
    tween->play();
    for (int i = 0; i < 15; ++i) loop.iterate(0);  // 0.25 s
    EXPECT_NEAR(a, 5.0, 1e-6);
    EXPECT_FALSE(called);
    tween->pause();
    for (int i = 0; i < 60; ++i) loop.iterate(0);
    EXPECT_NEAR(a, 5.0, 1e-6);
    // Goes on from the 0.25 s where it was paused; the 60 frames in between do not count.
    tween->play();
    for (int i = 0; i < 30; ++i) loop.iterate(0);  // 0.75 s in: the last step half way
    EXPECT_DOUBLE_EQ(a, 10.0);
    EXPECT_TRUE(called);
    // Half way through, the eased progress is 0.75, so the value going from 1 to 0 stands at 0.25.
    EXPECT_NEAR(b, 1.0 - ease(0.5, TransitionType::QUAD, EaseType::OUT), 1e-6);
    // This reaches 1.75 s. Run one after the other, the last two steps would end only at 2.0 s, so
    // the finished signal also proves the join.
    for (int i = 0; i < 60; ++i) loop.iterate(0);
    EXPECT_DOUBLE_EQ(b, 0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(tween->is_finished());
    // Unlike pause(), stop() also takes the elapsed time back to zero.
    tween->stop();
    EXPECT_FALSE(tween->is_running());
    EXPECT_DOUBLE_EQ(tween->elapsed(), 0.0);
}

}  // namespace
}  // namespace khv::platform
