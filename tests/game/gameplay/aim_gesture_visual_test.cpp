/*
 * Tests when the hand demonstrating a slingshot pull is shown, and what it draws at a given time
 * of its cycle. The fixture builds a tree with a loaded slingshot and the hand as its child; tests
 * then disturb it through touches, launches and notifications and step frames to see it hide and
 * return. The paint test needs no tree: it calls the static paint on an empty draw list and
 * inspects the recorded commands.
 */
#include "game/gameplay/aim_gesture_visual.h"

#include <functional>

#include <gtest/gtest.h>

#include "game/gameplay/input_script.h"
#include "game/gameplay/pouch_body.h"
#include "game/gameplay/slingshot.h"
#include "game/visuals/draw_probe.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_list.h"

namespace khv::game {
namespace {

using platform::DrawList;
using platform::SceneTree;
using platform::Vec2;
using namespace testing;

constexpr Vec2 ORIGIN{200, 470};
constexpr double FRAME = 1.0 / 60.0;

// The members are public because the interruption lambdas reach them through an AimGestureTest
// reference, which protected access would refuse inside the derived class TEST_F makes.
class AimGestureTest : public ::testing::Test {
public:
    void SetUp() override {
        slingshot = tree.root()->create_child<Slingshot>();
        slingshot->set_position(ORIGIN);
        cat = tree.root()->create_child<PouchBody>();
        slingshot->load_projectile(cat);
        hand = slingshot->create_child<AimGestureVisual>();
    }
    // Runs frames for `seconds`.
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 39 for 0.65 s
        // still runs 39 frames, and run(FRAME) runs exactly one.
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) tree.process_frame(FRAME);
    }

    SceneTree tree;
    Slingshot* slingshot = nullptr;
    PouchBody* cat = nullptr;
    AimGestureVisual* hand = nullptr;
};

TEST_F(AimGestureTest, StartsHiddenAndIdleInFrontOfTheBodies) {
    EXPECT_FALSE(hand->is_visible());
    EXPECT_FALSE(hand->is_processing());
    EXPECT_EQ(hand->z_index(), 12);
    run(2.0);
    EXPECT_FALSE(hand->is_visible());
}

TEST_F(AimGestureTest, ShowsAfterTheFirstDelayAndLoopsItsCycle) {
    hand->set_enabled(true);
    EXPECT_TRUE(hand->is_processing());
    run(0.65);
    EXPECT_FALSE(hand->is_visible());
    run(0.1);
    EXPECT_TRUE(hand->is_visible());
    run(3.6);
    EXPECT_TRUE(hand->is_visible());
    EXPECT_LT(hand->visual_time(), 3.6);
    // The hand appears between 0.65 and 0.75 s after enabling. Another 3.6 s is one whole cycle,
    // so the time comes back to about 0.05 s instead of reading 3.65.
    EXPECT_NEAR(hand->visual_time(), 0.05, 0.02) << "wrapped at the cycle's end";
    hand->set_enabled(false);
    EXPECT_FALSE(hand->is_visible());
    EXPECT_FALSE(hand->is_processing());
}

TEST_F(AimGestureTest, InterruptionsHideItAndItReturnsAfterTheReturnDelay) {
    struct Case {
        const char* what;
        std::function<void(AimGestureTest&)> interrupt;
        std::function<void(AimGestureTest&)> resume;
    };
    const Case cases[] = {
        {"a pull too short to launch",
         [](AimGestureTest& t) {
             touch(t.tree, 0, ORIGIN, true);
             drag(t.tree, 0, ORIGIN + Vec2{-5, 0});
             t.run(0.5);  // hidden all the while the cat is held
             EXPECT_FALSE(t.hand->is_visible());
         },
         [](AimGestureTest& t) {
             // Released where the short drag ended, the cat stays in the pouch, which the hand
             // needs in order to return.
             touch(t.tree, 0, ORIGIN + Vec2{-5, 0}, false);
         }},
        {"the tension of a pull",
         [](AimGestureTest& t) {
             touch(t.tree, 0, ORIGIN, true);
             drag(t.tree, 0, ORIGIN + Vec2{-40, 0});
             EXPECT_FALSE(t.hand->is_visible()) << "hidden at once";
         },
         [](AimGestureTest& t) { t.slingshot->cancel_drag(); }},
        {"the window losing the focus",
         [](AimGestureTest& t) {
             t.tree.notify_application(platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT);
             // 3 s is longer than the return delay, so the delay must not run out while the focus
             // is away.
             t.run(3.0);
             EXPECT_FALSE(t.hand->is_visible()) << "stays hidden until the focus returns";
         },
         [](AimGestureTest& t) { t.tree.notify_application(platform::NOTIFICATION_WM_WINDOW_FOCUS_IN); }},
        {"a pause", [](AimGestureTest& t) { t.tree.set_paused(true); },
         [](AimGestureTest& t) { t.tree.set_paused(false); }},
        {"the slingshot hidden",
         [](AimGestureTest& t) {
             t.slingshot->hide();
             t.run(0.1);
         },
         [](AimGestureTest& t) { t.slingshot->show(); }},
    };
    // Enabled once for all cases, so each resume has to undo its interruption fully or the next
    // case starts with a hidden hand.
    hand->set_enabled(true);
    for (const Case& c : cases) {
        run(1.6);
        ASSERT_TRUE(hand->is_visible()) << c.what;
        c.interrupt(*this);
        // The pause case runs no frame before this check, so the hand must hide on the change
        // itself, not on its next update.
        EXPECT_FALSE(hand->is_visible()) << c.what;
        c.resume(*this);
        run(1.3);
        EXPECT_FALSE(hand->is_visible()) << c.what;
        run(0.15);
        EXPECT_TRUE(hand->is_visible()) << c.what;
        // The return delay lies between 1.3 and 1.45 s after the resume. A cycle continued from
        // where it was hidden would already read well above 0.1 s, since the hand had been showing
        // for most of the 1.6 s before.
        EXPECT_LT(hand->visual_time(), 0.1) << c.what << ": the cycle starts over";
    }
}

TEST_F(AimGestureTest, StaysHiddenWithNoCatInThePouch) {
    hand->set_enabled(true);
    run(1.0);
    ASSERT_TRUE(hand->is_visible());
    ASSERT_TRUE(slingshot->launch_from_pull({-60, 20}));
    run(FRAME);
    EXPECT_FALSE(hand->is_visible());
    // Long enough for the return delay to pass, so only the empty pouch keeps the hand hidden.
    run(3.0);
    EXPECT_FALSE(hand->is_visible());
}

TEST(AimGesturePaint, TheHandFollowsThePullAndTheReleaseAndFades) {
    struct Case {
        double t;
        Vec2 tip;
        float opacity;
        bool grab_ring, release_ring;
    };
    const Vec2 pull = AimGestureVisual::DEMO_PULL;
    // The fade runs from 2.55 to 3.1 s, so at 2.7 s the hand is only partly transparent.
    const float late = 1.0f - platform::smooth_step(2.55f, 3.1f, 2.7f);
    // At 1.2 s, midway between 0.55 and 1.85, the tip has covered half the pull; at 2.0 s it holds
    // the full pull, and after the release it has moved off by (4, -24).
    const Case cases[] = {
        {0.11, {0, 0}, 0.5f, true, false},
        {0.5, {0, 0}, 1.0f, true, false},
        {1.2, pull * platform::smooth_step(0.55f, 1.85f, 1.2f), 1.0f, false, false},
        {2.0, pull, 1.0f, false, false},
        {2.7, pull + Vec2{4, -24}, late, false, true},
    };
    for (const Case& c : cases) {
        DrawList list;
        platform::Canvas canvas(list);
        AimGestureVisual::paint(canvas, c.t);
        // Strokes are matched by colour, alpha and width, so a wrong opacity shows up as a missing
        // outline.
        const auto outlines = strokes(list, AimGestureVisual::INK.with_alpha(c.opacity), 2.4f);
        ASSERT_EQ(outlines.size(), 1u) << c.t;
        const auto hand = points_of(list, *outlines[0]);
        ASSERT_EQ(hand.size(), 20u);
        // The outline's first point sits at a fixed (-4, 25) from the fingertip, so this one point
        // tells where the whole hand is.
        EXPECT_NEAR(hand[0].x, c.tip.x - 4, 1e-3f) << c.t;
        EXPECT_NEAR(hand[0].y, c.tip.y + 25, 1e-3f) << c.t;
        EXPECT_TRUE(outlines[0]->closed);
        EXPECT_EQ(strokes(list, AimGestureVisual::INK.with_alpha(0.75f * c.opacity), 1.7f).size(), 3u)
            << "knuckles";
        // Six dots along the demonstrated pull.
        size_t dots = 0;
        for (const auto& cmd : list.commands)
            if (cmd.op == DrawList::Op::CIRCLE && std::abs(cmd.width - 2.5f) < 1e-5f) {
                ++dots;
                EXPECT_NEAR(cmd.color.a, 0.66f * c.opacity, 1e-4f);
            }
        EXPECT_EQ(dots, 6u);
        // Rings: every wide cream stroke that is not the hand.
        size_t rings = 0;
        // The comparison adds 0 or 1. Width 3.0 keeps the rings apart from the 2.4 outline and the
        // 1.7 knuckles.
        for (const auto& cmd : list.commands)
            rings += cmd.op == DrawList::Op::POLYLINE && std::abs(cmd.width - 3.0f) < 1e-5f;
        EXPECT_EQ(rings, (c.grab_ring ? 1u : 0u) + (c.release_ring ? 1u : 0u)) << c.t;
    }
    // Before it fades in and once it has faded out, nothing is drawn.
    for (double t : {0.0, 3.2, 3.59}) {
        DrawList list;
        platform::Canvas canvas(list);
        AimGestureVisual::paint(canvas, t);
        // The list must hold no commands at all, not even fully transparent ones; 3.2 s lies just
        // past the fade and 3.59 s just before the cycle wraps.
        EXPECT_TRUE(list.empty()) << t;
    }
}

}  // namespace
}  // namespace khv::game
