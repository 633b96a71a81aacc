#include "platform/core/rest_clock.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"

namespace khv::platform {
namespace {

// Steps of a sixtieth of a second for `seconds`; the rate of the last one.
double run(RestClock& clock, const SceneTree* tree, double seconds) {
    double rate = 1.0;
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rate = clock.step(tree, 1.0 / 60.0);
    return rate;
}

TEST(RestClock, RunsUntilNobodyHasTouchedAnythingForAWhileThenEasesToAStop) {
    SceneTree tree;
    RestClock clock;
    EXPECT_DOUBLE_EQ(run(clock, &tree, RestClock::SETTLE_AFTER - 0.1), 1.0);
    // Halfway through the slowing, half speed (a smooth step down); then a stop, reported once.
    const double half = run(clock, &tree, 0.1 + 0.5 * RestClock::SETTLE_TIME);
    EXPECT_NEAR(half, 0.5, 0.02);
    bool reported = false;
    for (int i = 0; i < 60 * 5; ++i) {
        clock.step(&tree, 1.0 / 60.0);
        EXPECT_FALSE(reported && clock.came_to_rest()) << "reported twice, step " << i;
        reported |= clock.came_to_rest();
    }
    EXPECT_TRUE(reported);
    EXPECT_TRUE(clock.resting());
    EXPECT_DOUBLE_EQ(clock.rate(), 0.0);
}

TEST(RestClock, AnyInputOrTheWindowsReturnWakesItAtFullSpeed) {
    struct Case {
        const char* what;
        int away;  // 0: left alone until it rests
        void (*wake)(SceneTree&, RestClock&);
    };
    const Case cases[] = {
        {"a key after resting", 0,
         [](SceneTree& t, RestClock&) {
             InputEventKey key;
             key.pressed = true;
             t.push_input(key);
         }},
        {"the mouse moving after resting", 0,
         [](SceneTree& t, RestClock&) {
             InputEventMouseMotion motion;
             t.push_input(motion);
         }},
        {"focus back", NOTIFICATION_WM_WINDOW_FOCUS_OUT,
         [](SceneTree&, RestClock& c) { c.notification(NOTIFICATION_WM_WINDOW_FOCUS_IN); }},
        {"application focus back", NOTIFICATION_APPLICATION_FOCUS_OUT,
         [](SceneTree&, RestClock& c) { c.notification(NOTIFICATION_APPLICATION_FOCUS_IN); }},
        {"window shown again", NOTIFICATION_WM_WINDOW_HIDDEN,
         [](SceneTree&, RestClock& c) { c.notification(NOTIFICATION_WM_WINDOW_SHOWN); }},
    };
    for (const Case& c : cases) {
        SceneTree tree;
        RestClock clock;
        run(clock, &tree, 1.0);
        if (c.away == 0) {
            run(clock, &tree, RestClock::SETTLE_AFTER + RestClock::SETTLE_TIME);
        } else {
            // Away from the window it stops at once, however recent the last input.
            clock.notification(c.away);
            EXPECT_DOUBLE_EQ(clock.step(&tree, 1.0 / 60.0), 0.0) << c.what;
        }
        EXPECT_DOUBLE_EQ(run(clock, &tree, 5.0), 0.0) << c.what;
        c.wake(tree, clock);
        EXPECT_DOUBLE_EQ(clock.step(&tree, 1.0 / 60.0), 1.0) << c.what;
        // And the wait starts again from there.
        EXPECT_DOUBLE_EQ(run(clock, &tree, RestClock::SETTLE_AFTER - 0.1), 1.0) << c.what;
    }
}

}  // namespace
}  // namespace khv::platform
