/*
 * Drives a slingshot with scripted mouse, touch and pad input, or by direct calls, and checks the
 * pull, the cat in the pouch and the throw. The input helpers return whether something in the tree
 * took the event, so the tests see ownership as well as motion. The usual path is load, grab, pull
 * and release: the pull is the cat's offset from the slingshot, cut at 105 px, and the throw is
 * the opposite vector times 10. A drag has at most one owner, and cancelling it puts the cat back.
 * A throw empties the pouch, so another needs a new load.
 */
#include "game/gameplay/slingshot.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/game_camera.h"
#include "game/gameplay/input_script.h"
#include "game/gameplay/pouch_body.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_world.h"
#include "platform/render/draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"

namespace khv::game {
namespace {

using platform::SceneTree;
using platform::Vec2;
using namespace testing;

// The pouch's place in the world. Without a camera, view and world coordinates agree, so the tests
// also use it as the position of a press.
constexpr Vec2 ORIGIN{200, 470};

// Gives each test a tree with one slingshot and one loaded cat, and records what the slingshot
// reports. The tree owns both nodes; the pointers here only borrow them and dangle once a node is
// freed.
class SlingshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        slingshot = tree.root()->create_child<Slingshot>();
        slingshot->set_position(ORIGIN);
        cat = tree.root()->create_child<PouchBody>();
        // The cat starts away from the slingshot, turned and moving, so the pouch position, zero
        // rotation and zero speed checked after loading must come from load_projectile.
        cat->set_position({900, 100});
        cat->set_rotation(1.0f);
        cat->set_linear_velocity({50, 50});
        slingshot->load_projectile(cat);
        slingshot->launched.connect([this](SlingshotProjectile* p) { launched.push_back(p); });
        slingshot->tension_started.connect([this] { ++tensions; });
    }

    SceneTree tree;
    Slingshot* slingshot = nullptr;
    PouchBody* cat = nullptr;
    std::vector<SlingshotProjectile*> launched;
    int tensions = 0;
};

// Compares each component by itself. Tests pass a wider tolerance where rounding errors grow, as
// in a launch velocity that is ten times the pull.
void expect_near(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(SlingshotTest, LoadingPutsTheCatStillAndFrozenInThePouch) {
    EXPECT_EQ(slingshot->loaded_projectile(), cat);
    EXPECT_TRUE(cat->is_frozen());
    expect_near(cat->global_position(), ORIGIN);
    EXPECT_FLOAT_EQ(cat->rotation(), 0.0f);
    expect_near(cat->linear_velocity(), {});
    EXPECT_FALSE(cat->aiming_now);
    // In front of the branch and band, though its parent comes before the slingshot.
    EXPECT_GT(cat->effective_z_index(), slingshot->effective_z_index());
}

// The press is measured from the cat in world pixels: 54 px grabs and 55 px does not, for mouse
// and finger alike. The offset (-33, 44) is 55 px long though neither component comes near that,
// so a check on a square area would wrongly accept it.
TEST_F(SlingshotTest, GrabsOnlyWithinTheRadiusOfTheCat) {
    struct Case {
        Vec2 press;  // view position
        float zoom;  // 0: no camera
        bool by_finger;
        bool grabs;
    };
    const Case cases[] = {
        {ORIGIN + Vec2{54, 0}, 0, false, true},
        {ORIGIN + Vec2{55, 0}, 0, false, false},
        {ORIGIN + Vec2{0, -54}, 0, true, true},
        {ORIGIN + Vec2{-33, 44}, 0, true, false},  // 55 px away
        {ORIGIN, 0, true, true},
        // Through a camera at zoom 2 looking at the pouch, 55 view px are 27.5 world px...
        {Vec2{640, 360} + Vec2{55, 0}, 2, false, true},
        // ...and 110 view px are 55 world px.
        {Vec2{640, 360} + Vec2{0, 110}, 2, true, false},
    };
    for (const Case& c : cases) {
        GameCamera* camera = nullptr;
        if (c.zoom > 0) {
            camera = tree.root()->create_child<GameCamera>();
            // With the camera on the pouch, ORIGIN appears at the middle of the view, (640, 360),
            // and a view offset from there is divided by the zoom to give world pixels.
            camera->set_position(ORIGIN);
            camera->set_zoom(c.zoom);
            camera->make_current();
        }
        const bool handled = c.by_finger ? touch(tree, 3, c.press, true)
                                         : mouse_button(tree, MouseButton::LEFT, c.press, true);
        EXPECT_EQ(slingshot->is_dragging(), c.grabs) << c.press.x << "," << c.press.y << " zoom " << c.zoom;
        EXPECT_EQ(handled, c.grabs);
        EXPECT_EQ(cat->aiming_now, c.grabs);
        if (c.grabs) {
            // A finger's drag is known by the finger's own index, here 3, while the mouse has a
            // reserved value. That is how later events are matched to the owner.
            EXPECT_EQ(slingshot->pointer(), c.by_finger ? 3 : Slingshot::MOUSE_POINTER);
        }
        // Cancelling is done after a miss as well, so each case starts with the cat in the pouch
        // and no owner. The camera goes too, or it would still shape the view of the next case.
        slingshot->cancel_drag();
        if (camera != nullptr) {
            tree.root()->remove_child(camera);
        }
    }
}

// The offset (-240, 180) is 300 px long with the direction (-0.8, 0.6), so the cut at 105 px
// leaves (-84, 63). The release throws the opposite way at 10 px/s for each pixel of pull, which
// gives (840, -630); negative y is up.
TEST_F(SlingshotTest, APullIsCutToItsLongestAndThrowsTheOtherWay) {
    mouse_button(tree, MouseButton::LEFT, ORIGIN, true);
    EXPECT_TRUE(mouse_motion(tree, ORIGIN + Vec2{-240, 180}));  // 300 px back and down
    expect_near(slingshot->pull(), {-84, 63});                  // 105 px along it
    expect_near(cat->global_position(), ORIGIN + Vec2{-84, 63});
    EXPECT_EQ(tensions, 1);
    EXPECT_TRUE(mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-240, 180}, false));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], cat);
    ASSERT_EQ(cat->launches.size(), 1u);
    expect_near(cat->launches[0], {840, -630});  // 1050 px/s up and to the right
    EXPECT_EQ(slingshot->loaded_projectile(), nullptr);
    EXPECT_FALSE(slingshot->is_dragging());
    expect_near(slingshot->pull(), {});
    expect_near(cat->global_position(), ORIGIN + Vec2{-84, 63});  // launched from where it was pulled to
}

TEST_F(SlingshotTest, AReplayedPullThrowsToTheLastBitAsTheDragDid) {
    // Pulls well beyond the longest, dragged or given: a length once cut is not always cut to the same
    // bits again, so the replay takes the pull as the launch left it.
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        // The angles run from 0.3 to about 2.63 radians and the lengths from 106 to 243 px, so
        // each pull points downwards and is longer than the 105 px limit.
        const float angle = 0.3f + 0.037f * static_cast<float>(i);
        const float length = 106.0f + 13.7f * static_cast<float>(i % 11);
        const Vec2 raw{-std::cos(angle) * length, std::sin(angle) * length};
        slingshot->load_projectile(cat);
        if (i % 2 == 0) {
            mouse_button(tree, MouseButton::LEFT, ORIGIN, true);
            mouse_motion(tree, ORIGIN + raw);
            mouse_button(tree, MouseButton::LEFT, ORIGIN + raw, false);
        } else {
            slingshot->launch_from_pull(raw);  // a pull given by code, as the autopilot gives it
        }
        ASSERT_EQ(cat->launches.size(), 1u);
        const Vec2 thrown = cat->launches.back();
        const Vec2 from = cat->global_position();
        // last_pull keeps the pull after the cut and outlives the launch, while pull() has gone
        // back to zero.
        const Vec2 pull = slingshot->last_pull();
        cat->launches.clear();

        slingshot->load_projectile(cat);
        // launch_cut_pull takes the vector as it is; a second cut could change its last bits. The
        // checks below are exact for that reason, since a tiny difference at launch can grow
        // during a simulated flight.
        ASSERT_TRUE(slingshot->launch_cut_pull(pull));
        ASSERT_EQ(cat->launches.size(), 1u);
        EXPECT_EQ(cat->launches.back(), thrown);
        EXPECT_EQ(cat->global_position(), from);
        cat->launches.clear();
    }
}

// Shows an aim by code while the player's input is disabled. show_pull holds the cat at the given
// offset with no pointer as owner, and nullopt ends the aim and puts the cat back in the pouch.
TEST_F(SlingshotTest, AReplayedAimHoldsTheCatWithItsPreviewAndLetsGo) {
    slingshot->set_enabled(false);
    slingshot->show_pull(Vec2{-60, 30});
    EXPECT_TRUE(slingshot->is_dragging());
    EXPECT_TRUE(slingshot->is_preview_shown());
    EXPECT_TRUE(cat->aiming_now);
    EXPECT_EQ(cat->global_position(), ORIGIN + Vec2(-60, 30));
    // The pull is about 67 px long, past the 10 px from which tension is reported, so a shown aim
    // counts just as a dragged one does.
    EXPECT_EQ(tensions, 1);
    EXPECT_EQ(slingshot->pointer(), Slingshot::NO_POINTER);
    // No pointer owns it: the mouse neither moves nor releases it.
    mouse_motion(tree, ORIGIN + Vec2{-10, 0});
    mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-10, 0}, false);
    EXPECT_EQ(cat->global_position(), ORIGIN + Vec2(-60, 30));
    EXPECT_TRUE(launched.empty());
    slingshot->show_pull(std::nullopt);
    EXPECT_FALSE(slingshot->is_dragging());
    EXPECT_FALSE(cat->aiming_now);
    EXPECT_EQ(cat->global_position(), ORIGIN);
}

// Ten pixels is the least pull that counts, the limit itself included: 9.9 px neither tenses,
// shows the preview nor launches, while 10.0 px does all three.
TEST_F(SlingshotTest, AShortPullNeitherTensesNorLaunches) {
    struct Case {
        float pull;
        bool launches;
    };
    const Case cases[] = {{9.9f, false}, {5.0f, false}, {10.0f, true}, {60.0f, true}};
    for (const Case& c : cases) {
        slingshot->load_projectile(cat);
        tensions = 0;
        launched.clear();
        cat->launches.clear();
        touch(tree, 0, ORIGIN, true);
        drag(tree, 0, ORIGIN + Vec2{-c.pull, 0});
        EXPECT_EQ(tensions, c.launches ? 1 : 0) << c.pull;
        EXPECT_EQ(slingshot->is_preview_shown(), c.launches) << c.pull;
        drag(tree, 0, ORIGIN + Vec2{-c.pull, 0});
        EXPECT_EQ(tensions, c.launches ? 1 : 0) << "reported once per drag";
        touch(tree, 0, ORIGIN + Vec2{-c.pull, 0}, false);
        EXPECT_EQ(launched.size(), c.launches ? 1u : 0u) << c.pull;
        EXPECT_FALSE(slingshot->is_dragging());
        if (c.launches) {
            ASSERT_EQ(cat->launches.size(), 1u);
            EXPECT_NEAR(cat->launches[0].x, c.pull * 10.0f, 1e-3f);
        } else {
            EXPECT_EQ(slingshot->loaded_projectile(), cat) << "the cat stays in the pouch";
            expect_near(cat->global_position(), ORIGIN);
            EXPECT_FALSE(cat->aiming_now);
        }
    }
    // Called directly, too short a pull is refused the same way.
    slingshot->load_projectile(cat);
    // A refused launch leaves the cat loaded, so the next call needs no new load. Its 400 px are
    // cut to 105, hence 1050 px/s. back() is read because the list still holds the throw of the
    // loop's last case.
    EXPECT_FALSE(slingshot->launch_from_pull({0, 9}));
    EXPECT_TRUE(slingshot->launch_from_pull({0, 400}));
    expect_near(cat->launches.back(), {0, -1050});
}

// Finger 0 owns the drag from its press to its lift. Finger 1 may press, move and lift meanwhile,
// but its events come back as not taken and the pull stays at (-50, 0).
TEST_F(SlingshotTest, OnlyTheOwningFingerDrivesTheDrag) {
    touch(tree, 0, ORIGIN, true);
    ASSERT_EQ(slingshot->pointer(), 0);
    EXPECT_FALSE(touch(tree, 1, ORIGIN, true)) << "a second finger does not take the drag";
    EXPECT_EQ(slingshot->pointer(), 0);
    EXPECT_TRUE(drag(tree, 0, ORIGIN + Vec2{-50, 0}));
    EXPECT_FALSE(drag(tree, 1, ORIGIN + Vec2{-100, 40}));
    expect_near(slingshot->pull(), {-50, 0});
    EXPECT_FALSE(touch(tree, 1, ORIGIN + Vec2{-100, 40}, false)) << "its lift launches nothing";
    EXPECT_TRUE(launched.empty());
    // Neither do mouse events, real or made up from the touches.
    EXPECT_FALSE(mouse_motion(tree, ORIGIN + Vec2{-90, 0}));
    EXPECT_FALSE(mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-90, 0}, false, true));
    expect_near(slingshot->pull(), {-50, 0});
    EXPECT_TRUE(touch(tree, 0, ORIGIN + Vec2{-60, 0}, false));
    ASSERT_EQ(launched.size(), 1u);
    expect_near(cat->launches[0], {600, 0});
}

// Made-up mouse events are ignored even while the real mouse is dragging. Otherwise a touch that
// also arrives as mouse events would be handled twice.
TEST_F(SlingshotTest, MouseEventsMadeUpFromTouchesNeverStartOrMoveADrag) {
    EXPECT_FALSE(mouse_button(tree, MouseButton::LEFT, ORIGIN, true, /*emulated=*/true));
    EXPECT_FALSE(slingshot->is_dragging());
    mouse_button(tree, MouseButton::LEFT, ORIGIN, true);
    ASSERT_TRUE(slingshot->is_dragging());
    EXPECT_FALSE(mouse_motion(tree, ORIGIN + Vec2{-70, 0}, true));
    expect_near(slingshot->pull(), {});
    EXPECT_FALSE(mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-70, 0}, false, true));
    EXPECT_TRUE(slingshot->is_dragging());
    // Other buttons are left alone as well.
    EXPECT_FALSE(mouse_button(tree, MouseButton::RIGHT, ORIGIN, false));
    EXPECT_TRUE(slingshot->is_dragging());
}

// Each interruption ends the drag with the cat back in the pouch, and the lift that still follows
// must not throw it. Disabling stands last in the list because it leaves the slingshot disabled
// for the checks after the loop.
TEST_F(SlingshotTest, FocusLossCancelledTouchAndDisablingDropTheAim) {
    const std::function<void()> interruptions[] = {
        [this] { tree.notify_application(platform::NOTIFICATION_APPLICATION_FOCUS_OUT); },
        [this] { tree.notify_application(platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT); },
        [this] {
            EXPECT_TRUE(touch(tree, 0, ORIGIN + Vec2{-80, 0}, false, /*canceled=*/true));
        },
        [this] { slingshot->set_enabled(false); },
    };
    for (const auto& interrupt : interruptions) {
        slingshot->set_enabled(true);
        touch(tree, 0, ORIGIN, true);
        drag(tree, 0, ORIGIN + Vec2{-80, 0});
        ASSERT_TRUE(slingshot->is_dragging());
        interrupt();
        EXPECT_FALSE(slingshot->is_dragging());
        EXPECT_EQ(slingshot->pointer(), Slingshot::NO_POINTER);
        expect_near(cat->global_position(), ORIGIN);
        EXPECT_FALSE(cat->aiming_now);
        touch(tree, 0, ORIGIN + Vec2{-80, 0}, false);
        EXPECT_TRUE(launched.empty());
    }
    // Disabled, it neither grabs nor launches.
    EXPECT_FALSE(touch(tree, 0, ORIGIN, true));
    EXPECT_FALSE(slingshot->launch_from_pull({-80, 0}));
}

TEST_F(SlingshotTest, AZoomGestureOfTheCameraCancelsTheAim) {
    auto* camera = tree.root()->create_child<GameCamera>();
    camera->set_position({640, 360});
    // The wheel reaches the aim through this signal: the camera asks for the cancel, and
    // cancel_drag puts the cat back. The connection is made by hand, as the bare tree holds no
    // round.
    camera->aim_cancel_requested.connect(slingshot, &Slingshot::cancel_drag);
    mouse_button(tree, MouseButton::LEFT, ORIGIN, true);
    mouse_motion(tree, ORIGIN + Vec2{-60, 0});
    ASSERT_TRUE(slingshot->is_dragging());
    wheel(tree, true, {640, 360});
    EXPECT_FALSE(slingshot->is_dragging());
    expect_near(cat->global_position(), ORIGIN);
}

TEST_F(SlingshotTest, ACatThatVanishesDuringADragEndsIt) {
    touch(tree, 0, ORIGIN, true);
    cat->queue_free();
    // queue_free only marks the cat; the flush frees it. From here on the fixture's cat pointer
    // dangles, so the checks go through the slingshot, which has to notice the loss when the next
    // drag event comes.
    tree.flush_end_of_frame();
    drag(tree, 0, ORIGIN + Vec2{-60, 0});
    EXPECT_FALSE(slingshot->is_dragging());
    EXPECT_EQ(slingshot->loaded_projectile(), nullptr);
    touch(tree, 0, ORIGIN + Vec2{-60, 0}, false);
    EXPECT_TRUE(launched.empty());
}

TEST_F(SlingshotTest, ThePreviewFollowsTheArcTheGravityAndTheCatsOwnWave) {
    platform::PhysicsWorld::of(&tree)->set_gravity({0, 500});
    // This cat swings up to 20 px to either side of its line of flight. The preview must ask the
    // cat for that offset instead of assuming plain free fall.
    cat->wave = [](double t, Vec2 v) {
        return v.normalized().orthogonal() * static_cast<float>(20 * std::sin(9 * t));
    };
    touch(tree, 0, ORIGIN, true);
    drag(tree, 0, ORIGIN + Vec2{-60, 80});
    const auto dots = slingshot->preview_points();
    // The pull (-60, 80) gives the launch velocity (600, -800). Normalized and turned by a right
    // angle, that is (0.8, 0.6), the direction of the swing. The dots are 0.065 s apart and are in
    // the slingshot's own coordinates, so they start from the pull and ORIGIN does not appear.
    const Vec2 pull{-60, 80}, v{600, -800};
    for (int i = 1; i <= Slingshot::PREVIEW_DOTS; ++i) {
        const float t = 0.065f * i;
        const Vec2 expected = pull + v * t + Vec2{0, 500 * t * t / 2} +
                              Vec2{0.8f, 0.6f} * static_cast<float>(20 * std::sin(9 * t));
        expect_near(dots[i - 1], expected, 2e-3f);
    }
    // What is drawn: 19 fading dots last, each smaller than the one before.
    slingshot->update_picture();
    const platform::DrawList& list = slingshot->draw_list();
    ASSERT_GE(list.commands.size(), 19u);
    for (int i = 1; i <= 19; ++i) {
        // Counting from the end skips whatever is drawn before the dots: i = 1 is the command at
        // size - 19 and i = 19 the last one. Over them the width falls from 3.91 to 2.29 and the
        // alpha from about 0.72 to 0.16.
        const auto& c = list.commands[list.commands.size() - 20 + i];
        ASSERT_EQ(c.op, platform::DrawList::Op::CIRCLE);
        EXPECT_NEAR(c.width, 4.0f - 0.09f * i, 1e-5f);
        EXPECT_NEAR(c.color.a, 0.75f * (1 - i / 24.0f), 1e-5f);
        expect_near(list.points[c.first], dots[i - 1]);
    }
    // Without a world the default gravity applies.
    SceneTree bare;
    auto* other = bare.root()->create_child<Slingshot>();
    auto* body = bare.root()->create_child<PouchBody>();
    other->load_projectile(body);
    touch(bare, 0, {0, 0}, true);
    drag(bare, 0, {-50, 0});
    // Dot 19 is 1.235 s into the flight. With the velocity (500, 0) and a gravity of 980 it lies
    // near (567.5, 747.4).
    const float t = 0.065f * 19;
    expect_near(other->preview_points()[18], Vec2{-50, 0} + Vec2{500, 0} * t + Vec2{0, 980 * t * t / 2},
                2e-3f);
}

// --- The game pad's stick ---

using platform::JoyButton;

// A stick at (-0.5, 0.25) pulls (-52.5, 26.25), each component times 105. The corner (-1, 1) is
// about 1.41 long and is cut to length 1 first, which leaves 74.246 px on each axis.
TEST_F(SlingshotTest, TheStickPullsAsFarAsItLeansAndAThrowsTheOtherWay) {
    struct Case {
        Vec2 stick;  // after the dead zone
        Vec2 pull;   // px
    };
    // The stick's share of max_pull (105 px), in its direction; a stick past full is cut.
    const Case cases[] = {
        {{-1.0f, 0.0f}, {-105, 0}},
        {{-0.5f, 0.25f}, {-52.5f, 26.25f}},
        {{0.6f, -0.8f}, {63, -84}},
        {{-1.0f, 1.0f}, {-74.246f, 74.246f}},
    };
    for (const Case& c : cases) {
        launched.clear();
        cat->launches.clear();
        tensions = 0;
        slingshot->load_projectile(cat);
        EXPECT_TRUE(pad_stick(tree, c.stick)) << "the slingshot is the round's stick";
        ASSERT_TRUE(slingshot->is_dragging());
        EXPECT_EQ(slingshot->pointer(), Slingshot::PAD_POINTER);
        EXPECT_TRUE(cat->aiming_now);
        expect_near(slingshot->pull(), c.pull, 2e-3f);
        expect_near(cat->global_position(), ORIGIN + c.pull, 2e-3f);
        EXPECT_TRUE(slingshot->is_preview_shown());
        EXPECT_EQ(tensions, 1);
        EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, true));
        ASSERT_EQ(cat->launches.size(), 1u) << c.stick.x << "," << c.stick.y;
        expect_near(cat->launches[0], -c.pull * slingshot->launch_speed, 2e-2f);
        EXPECT_EQ(launched.size(), 1u);
        EXPECT_FALSE(slingshot->is_dragging());
        // The throw happens on the press. The release is taken too, although the aim is over by
        // then, so the whole click belongs to the slingshot.
        EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, false));
        // The stick must come to rest before the next case, because after a throw a stick that
        // still leans starts no aim.
        pad_stick(tree, {});
    }
}

// After a throw or an interruption, a lean starts a new aim only once the stick has been at rest.
// Without that rule, a stick still held from the last throw would pull the next cat out as soon as
// it was loaded.
TEST_F(SlingshotTest, AStickLetBackToRestDropsTheAimAndAHeldStickWaitsForRestBeforeAimingAgain) {
    pad_stick(tree, {-0.8f, 0.2f});
    pad_stick(tree, {-0.4f, 0.1f});  // easing off pulls less
    expect_near(slingshot->pull(), Vec2{-0.4f, 0.1f} * slingshot->max_pull, 2e-3f);
    pad_stick(tree, {});
    EXPECT_FALSE(slingshot->is_dragging());
    expect_near(cat->global_position(), ORIGIN);
    EXPECT_FALSE(cat->aiming_now);
    EXPECT_TRUE(cat->launches.empty());

    // A throw with the stick still leaning: the next cat stays put until the stick has rested.
    pad_stick(tree, {-0.8f, 0.2f});
    pad_button(tree, Slingshot::LAUNCH_BUTTON, true);
    ASSERT_EQ(cat->launches.size(), 1u);
    auto* next = tree.root()->create_child<PouchBody>();
    slingshot->load_projectile(next);
    pad_stick(tree, {-0.9f, 0.2f});
    EXPECT_FALSE(slingshot->is_dragging());
    expect_near(next->global_position(), ORIGIN);
    pad_stick(tree, {});
    pad_stick(tree, {-0.9f, 0.2f});
    EXPECT_TRUE(slingshot->is_dragging());

    // The same after an aim that the window's focus loss dropped.
    tree.notify_application(platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT);
    EXPECT_FALSE(slingshot->is_dragging());
    pad_stick(tree, {-0.7f, 0.3f});
    EXPECT_FALSE(slingshot->is_dragging());

    // Too short a pull at the throw launches nothing, as with the mouse.
    pad_stick(tree, {});
    // A lean of 0.05 pulls 5.25 px: enough to start an aim, but short of the 10 px that a launch
    // needs. The button then ends the aim without a throw.
    pad_stick(tree, {-0.05f, 0.0f});
    ASSERT_TRUE(slingshot->is_dragging());
    EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, true));
    EXPECT_FALSE(slingshot->is_dragging());
    EXPECT_EQ(next->launches.size(), 0u);
    // Three aims in this test passed 10 px, with pulls of about 87, 87 and 97 px; the one of 5.25
    // px adds nothing to the count.
    EXPECT_EQ(tensions, 3) << "the two long aims tensed, the short one did not";
}

// The owner keeps the cat until its drag ends. During a mouse drag the stick and the launch button
// are still reported as taken, so they do not pass on to the menus. During a pad's aim a mouse
// press or a touch is not taken at all.
TEST_F(SlingshotTest, OneOwnerAtATime_ThePadTheMouseAFingerOrAnotherPad) {
    // A mouse drag keeps the cat; the stick is still the slingshot's and moves nothing.
    mouse_button(tree, MouseButton::LEFT, ORIGIN, true);
    mouse_motion(tree, ORIGIN + Vec2{-50, 0});
    EXPECT_TRUE(pad_stick(tree, {-1.0f, 0.5f}));
    EXPECT_EQ(slingshot->pointer(), Slingshot::MOUSE_POINTER);
    expect_near(slingshot->pull(), {-50, 0});
    EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, true)) << "taken, and no throw";
    EXPECT_TRUE(cat->launches.empty());
    mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-50, 0}, false);
    ASSERT_EQ(cat->launches.size(), 1u);
    pad_stick(tree, {});

    // A pad's aim keeps the cat from a mouse press or a finger, and from a second pad's stick.
    auto* next = tree.root()->create_child<PouchBody>();
    slingshot->load_projectile(next);
    pad_stick(tree, {-0.5f, 0.0f}, 0);
    // The press lands right on the pulled cat, which hangs 0.5 * 105 = 52.5 px to the left, so it
    // is refused because of the owner and not because of the distance.
    EXPECT_FALSE(mouse_button(tree, MouseButton::LEFT, ORIGIN + Vec2{-52.5f, 0}, true));
    EXPECT_FALSE(touch(tree, 1, ORIGIN + Vec2{-52.5f, 0}, true));
    pad_stick(tree, {0.0f, 1.0f}, 1);
    EXPECT_EQ(slingshot->pointer(), Slingshot::PAD_POINTER);
    expect_near(slingshot->pull(), {-52.5f, 0});
    // Only the aiming pad's rest drops the aim.
    pad_stick(tree, {}, 1);
    EXPECT_TRUE(slingshot->is_dragging());
    pad_stick(tree, {}, 0);
    EXPECT_FALSE(slingshot->is_dragging());
}

// The second argument of set_focus says whether the focus ring is shown, and that decides who gets
// the launch button. The press is taken in both cases, so only the count of the button's presses
// tells them apart.
TEST_F(SlingshotTest, OutsideAnAimTheLaunchButtonIsAControlsOnlyWhereTheRingShowsIt) {
    auto* button = tree.root()->create_child<platform::Button>("Пауза");
    int presses = 0;
    button->pressed.connect(button, [&presses] { ++presses; });
    platform::GuiManager& gui = platform::GuiManager::of(tree);
    // Focused by a mouse click (no ring): A is the slingshot's, and does nothing.
    gui.set_focus(button, false);
    EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, true));
    pad_button(tree, Slingshot::LAUNCH_BUTTON, false);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(cat->launches.empty());
    // Shown by the pad's or the keyboard's navigation: A presses it.
    gui.set_focus(button, true);
    EXPECT_TRUE(pad_button(tree, Slingshot::LAUNCH_BUTTON, true));
    pad_button(tree, Slingshot::LAUNCH_BUTTON, false);
    EXPECT_EQ(presses, 1);
    // A disabled slingshot (a round that ended) leaves the stick to the menus' navigation.
    slingshot->set_enabled(false);
    gui.set_focus(nullptr);
    // An enabled slingshot takes the stick even when it cannot use it, so false here shows that
    // the disabled one let it pass. The lean is only about 0.22 long, which keeps the menus from
    // taking it instead.
    EXPECT_FALSE(pad_stick(tree, {-0.2f, 0.1f})) << "under half way the menus take nothing";
    EXPECT_FALSE(slingshot->is_dragging());
}

}  // namespace
}  // namespace khv::game
