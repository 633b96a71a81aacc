#include "game/gameplay/game_camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/gameplay/input_script.h"
#include "platform/core/scene_tree.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using platform::SceneTree;
using platform::Vec2;
using namespace testing;

constexpr Vec2 HOME{640, 360};
constexpr Vec2 CENTRE{640, 360};  // the middle of the 1280 x 720 view

class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cam = std::make_unique<GameCamera>();
        cam->set_position(HOME);
        camera = tree.root()->add_child(std::move(cam));
        camera->aim_cancel_requested.connect([this] { ++cancels; });
    }

    // The world point shown at a view position now.
    Vec2 world_at(Vec2 view) const { return platform::Viewport::of(tree).view_to_world(view); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.process_frame(1.0 / 60.0);
    }

    mutable SceneTree tree;
    GameCamera* camera = nullptr;
    int cancels = 0;
};

void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(GameCameraTest, WheelNotchesStepTheZoomWithinItsRange) {
    struct Case {
        int notches;  // positive up (in), negative down (out)
        float zoom;
    };
    const Case cases[] = {
        {1, 1.15f},  {3, 1.520875f}, {5, 2.0f}, {10, 2.0f}, {-1, 1.0f / 1.15f}, {-2, 1.0f / (1.15f * 1.15f)},
        {-3, 0.75f}, {-10, 0.75f},
    };
    for (const Case& c : cases) {
        camera->reset_view();
        cancels = 0;
        for (int i = 0; i < std::abs(c.notches); ++i)
            EXPECT_TRUE(wheel(tree, c.notches > 0, CENTRE)) << "a wheel notch is consumed";
        EXPECT_NEAR(camera->zoom(), c.zoom, 1e-5f) << c.notches << " notches";
        EXPECT_EQ(cancels, std::abs(c.notches)) << "every notch drops an aim";
    }
}

TEST_F(GameCameraTest, WheelZoomKeepsTheWorldPointUnderThePointer) {
    const Vec2 pointer{900, 200};
    const Vec2 before = world_at(pointer);
    wheel(tree, true, pointer);
    wheel(tree, true, pointer);
    expect_near(world_at(pointer), before);
    EXPECT_NE(camera->position(), HOME);
    // Zooming all the way out brings the view back home, whatever the panning before.
    for (int i = 0; i < 8; ++i) wheel(tree, false, pointer);
    EXPECT_FLOAT_EQ(camera->zoom(), 0.75f);
    expect_near(camera->position(), HOME);
}

TEST_F(GameCameraTest, WheelIsLeftAloneWhenEmulatedOrWhileAFingerIsDown) {
    EXPECT_FALSE(wheel(tree, true, CENTRE, /*emulated=*/true));
    EXPECT_FALSE(mouse_button(tree, MouseButton::LEFT, CENTRE, true));
    EXPECT_FLOAT_EQ(camera->zoom(), 1.0f);
    touch(tree, 0, {300, 300}, true);
    EXPECT_FALSE(wheel(tree, true, CENTRE));
    EXPECT_FLOAT_EQ(camera->zoom(), 1.0f);
    EXPECT_EQ(cancels, 0);
    touch(tree, 0, {300, 300}, false);
    EXPECT_TRUE(wheel(tree, true, CENTRE));
    EXPECT_FLOAT_EQ(camera->zoom(), 1.15f);
}

TEST_F(GameCameraTest, PinchBelowTheThresholdWaitsThenZoomsFromThere) {
    EXPECT_FALSE(touch(tree, 0, {635, 360}, true)) << "one finger is no gesture";
    EXPECT_TRUE(touch(tree, 1, {645, 360}, true)) << "the second finger starts the gesture";
    EXPECT_TRUE(camera->is_gesture_active());
    EXPECT_EQ(cancels, 1);
    struct Step {
        float right_x;  // finger 1 moves; finger 0 stays at 635
        float zoom;
    };
    const Step steps[] = {
        {647, 1.0f},          // 12 px apart: too close
        {651, 1.0f},          // 16 px: the last distance was still 12, so no zoom yet
        {655, 1.25f},         // 20 px against 16
        {675, 1.25f * 2.0f},  // 40 against 20, cut to the maximum below
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(drag(tree, 1, {s.right_x, 360}));
        EXPECT_NEAR(camera->zoom(), std::min(s.zoom, camera->max_zoom), 1e-5f) << "finger at " << s.right_x;
    }
    EXPECT_EQ(cancels, 1) << "one gesture, one cancel";
}

TEST_F(GameCameraTest, PinchZoomsAndPansAboutTheFingers) {
    touch(tree, 0, {760, 300}, true);
    touch(tree, 1, {840, 300}, true);
    const Vec2 anchor = world_at({800, 300});
    drag(tree, 1, {880, 300});  // 80 -> 120 px apart, centre (800, 300) -> (820, 300)
    EXPECT_NEAR(camera->zoom(), 1.5f, 1e-5f);
    expect_near(world_at({820, 300}), anchor);
    expect_near(camera->position(), {680, 340});
}

TEST_F(GameCameraTest, PanningIsClampedAroundHome) {
    // At zoom z the camera may travel h / 0.75 - h / z in each axis (h: half the view).
    touch(tree, 0, {600, 360}, true);
    touch(tree, 1, {680, 360}, true);
    drag(tree, 1, {720, 360});  // zoom 1.5
    // Drag both fingers far to the upper left: the world follows them, so the camera goes right and down.
    // Small steps, so the pair's distance never swings the zoom into its limits.
    for (int i = 1; i <= 200; ++i) {
        drag(tree, 0, {600.0f - 6 * i, 360.0f - 4 * i});
        drag(tree, 1, {720.0f - 6 * i, 360.0f - 4 * i});
    }
    const float z = camera->zoom();
    ASSERT_NEAR(z, 1.5f, 1e-3f);
    expect_near(camera->position(), HOME + Vec2{640 / 0.75f - 640 / z, 360 / 0.75f - 360 / z});
    // And back past the other side: the camera never leaves the travel that its zoom of the moment allows.
    for (int i = 199; i >= -200; --i) {
        drag(tree, 0, {600.0f - 6 * i, 360.0f - 4 * i});
        drag(tree, 1, {720.0f - 6 * i, 360.0f - 4 * i});
        const float zi = camera->zoom();
        const Vec2 away = camera->position() - HOME;
        ASSERT_LE(std::abs(away.x), 640 / 0.75f - 640 / zi + 1e-3f) << i;
        ASSERT_LE(std::abs(away.y), 360 / 0.75f - 360 / zi + 1e-3f) << i;
    }
    EXPECT_LT(camera->position().x, HOME.x - 300);
    EXPECT_LT(camera->position().y, HOME.y - 150);
}

TEST_F(GameCameraTest, LiftingAPairFingerChoosesANewPairAndBothLiftsEndTheGesture) {
    touch(tree, 0, {500, 360}, true);
    touch(tree, 1, {540, 360}, true);
    EXPECT_TRUE(touch(tree, 0, {500, 360}, false)) << "the lift belongs to the gesture";
    EXPECT_TRUE(camera->is_gesture_active()) << "one finger still down";
    EXPECT_TRUE(touch(tree, 2, {600, 360}, true));
    EXPECT_EQ(cancels, 1) << "the gesture went on";
    // The new pair is fingers 1 and 2, 60 px apart: spreading them to 90 zooms by 1.5.
    EXPECT_TRUE(drag(tree, 2, {630, 360}));
    EXPECT_NEAR(camera->zoom(), 1.5f, 1e-5f);
    // A drag of the old finger 0 is not part of anything now.
    EXPECT_FALSE(drag(tree, 0, {100, 100}));
    EXPECT_TRUE(touch(tree, 1, {540, 360}, false));
    EXPECT_TRUE(touch(tree, 2, {630, 360}, false, /*canceled=*/true));
    EXPECT_FALSE(camera->is_gesture_active());
    EXPECT_TRUE(camera->tracked_fingers().empty());
}

TEST_F(GameCameraTest, AGestureSwallowsMouseEventsAndEndsOnFocusLossOrPause) {
    const int notices[] = {platform::NOTIFICATION_APPLICATION_FOCUS_OUT,
                           platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT, -1 /* the tree pauses */};
    for (int what : notices) {
        tree.set_paused(false);
        touch(tree, 0, {500, 360}, true);
        touch(tree, 1, {560, 360}, true);
        ASSERT_TRUE(camera->is_gesture_active());
        EXPECT_TRUE(mouse_motion(tree, {500, 360}, true));
        EXPECT_TRUE(mouse_button(tree, MouseButton::LEFT, {500, 360}, true, true));
        cancels = 0;
        if (what < 0)
            tree.set_paused(true);
        else
            tree.notify_application(what);
        EXPECT_FALSE(camera->is_gesture_active()) << what;
        EXPECT_TRUE(camera->tracked_fingers().empty()) << what;
        EXPECT_EQ(cancels, 1) << what;
    }
}

TEST_F(GameCameraTest, APunchShakesByItsScreenSizeAndFadesOut) {
    struct Case {
        float max_pixels, intensity, zoom;
        Vec2 direction;
        float screen_pixels;
        Vec2 start_direction;
    };
    const Case cases[] = {
        {6.0f, 0.0f, 1.0f, {1, 0}, 2.4f, {1, 0}},
        {6.0f, 0.5f, 1.0f, {0, 3}, 4.2f, {0, 1}},
        {6.0f, 1.0f, 1.0f, {-2, 0}, 6.0f, {-1, 0}},
        {6.0f, 4.0f, 2.0f, {3, 4}, 6.0f, {0.6f, 0.8f}},
        {6.0f, 1.0f, 1.0f, {0.05f, 0.05f}, 6.0f, {0.8f, -0.6f}},  // too short a direction
        {0.0f, 1.0f, 1.0f, {1, 0}, 0.0f, {1, 0}},
    };
    for (const Case& c : cases) {
        camera->reset_view();
        camera->max_impact_pixels = c.max_pixels;
        camera->set_zoom(c.zoom);
        camera->punch(c.intensity, c.direction);
        const Vec2 on_screen = camera->offset() * camera->zoom();
        expect_near(on_screen, c.start_direction * c.screen_pixels, 1e-4f);
        // The shake stays within its size and dies out after 0.18 s.
        float largest = 0.0f;
        for (int i = 0; i < 10; ++i) {
            tree.process_frame(1.0 / 60.0);
            largest = std::max(largest, camera->offset().length() * camera->zoom());
        }
        EXPECT_LE(largest, c.screen_pixels + 1e-4f);
        if (c.screen_pixels > 0) {
            EXPECT_GT(largest, 0.0f);
        }
        frames(2);
        EXPECT_FALSE(camera->is_shaking());
        expect_near(camera->offset(), {});
    }
}

TEST_F(GameCameraTest, PunchIsIgnoredWhilePausedAndClearImpactStopsIt) {
    tree.set_paused(true);
    camera->punch(1.0f, {1, 0});
    EXPECT_FALSE(camera->is_shaking());
    expect_near(camera->offset(), {});
    tree.set_paused(false);
    camera->punch(1.0f, {1, 0});
    EXPECT_TRUE(camera->is_shaking());
    camera->clear_impact();
    EXPECT_FALSE(camera->is_shaking());
    EXPECT_FLOAT_EQ(camera->impact_amplitude(), 0.0f);
    expect_near(camera->offset(), {});
}

TEST_F(GameCameraTest, ResetViewGoesHomeAtZoomOne) {
    wheel(tree, true, {1000, 100});
    wheel(tree, true, {1000, 100});
    camera->punch(1.0f, {0, 1});
    touch(tree, 0, {100, 100}, true);
    cancels = 0;
    camera->reset_view();
    EXPECT_FLOAT_EQ(camera->zoom(), 1.0f);
    expect_near(camera->position(), HOME);
    expect_near(camera->offset(), {});
    EXPECT_TRUE(camera->tracked_fingers().empty());
    EXPECT_EQ(cancels, 1);
}

TEST_F(GameCameraTest, AResizedViewportReclampsThePosition) {
    touch(tree, 0, {600, 360}, true);
    touch(tree, 1, {680, 360}, true);
    drag(tree, 1, {720, 360});  // zoom 1.5 about the middle
    for (int i = 1; i <= 150; ++i) {
        drag(tree, 0, {600.0f - 6 * i, 360});
        drag(tree, 1, {720.0f - 6 * i, 360});
    }
    const float z = camera->zoom();
    ASSERT_NEAR(camera->position().x, HOME.x + 640 / 0.75f - 640 / z, 1e-3f);
    // Without stretching, a 640-wide window halves the view and so the travel.
    platform::Viewport& vp = platform::Viewport::of(tree);
    vp.set_stretched(false);
    vp.set_screen_size({640, 720});
    EXPECT_FALSE(camera->is_gesture_active());
    EXPECT_NEAR(camera->position().x, HOME.x + 320 / 0.75f - 320 / z, 1e-3f);
}

}  // namespace
}  // namespace khv::game
