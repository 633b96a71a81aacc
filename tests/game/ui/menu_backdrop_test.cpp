#include "game/ui/menu_backdrop.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/ui/menu_backdrop_motion.h"
#include "game/visuals/sun_face.h"
#include "platform/input/input_event.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// A backdrop filling a 1280 x 720 view (s = 1, W = 1280), with the pointer events it is handed built
// the way the platform delivers them.
struct Yard {
    UiFixture ui;
    MenuBackdrop* backdrop = nullptr;
    std::vector<std::string> reacted;

    Yard() {
        backdrop = ui.tree.root()->create_child<MenuBackdrop>();
        ui.frames();
        backdrop->hero_reacted.connect([this](const std::string& species) { reacted.push_back(species); });
    }
    Vec2 hero(int which) const { return backdrop->get_hero_transform(which == MenuBackdrop::CAT).origin; }

    bool mouse(Vec2 at, bool pressed, bool blocked = false, bool emulated = false) {
        InputEventMouseButton e;
        e.button = MouseButton::LEFT;
        e.position = at;
        e.pressed = pressed;
        e.emulated_from_touch = emulated;
        return backdrop->handle_pointer_event(e, blocked);
    }
    bool motion(Vec2 at) {
        InputEventMouseMotion e;
        e.position = at;
        e.button_mask = mouse_button_bit(MouseButton::LEFT);
        return backdrop->handle_pointer_event(e);
    }
    bool touch(int index, Vec2 at, bool pressed, bool canceled = false) {
        InputEventScreenTouch e;
        e.index = index;
        e.position = at;
        e.pressed = pressed;
        e.canceled = canceled;
        return backdrop->handle_pointer_event(e);
    }
    bool drag(int index, Vec2 at) {
        InputEventScreenDrag e;
        e.index = index;
        e.position = at;
        return backdrop->handle_pointer_event(e);
    }
    void mouse_tap(Vec2 at) {
        mouse(at, true);
        mouse(at, false);
    }
};

TEST(MenuBackdrop, HeroesStandWhereTheDesignFramePutsThemAndAreHitInsideTheirEllipse) {
    Yard y;
    // At rest (t = 0) the cat is at (0.315 W, 545) and the dog at (0.495 W, 530), scaled by 3.0 and 2.7.
    const Transform2D cat = y.backdrop->get_hero_transform(true);
    EXPECT_NEAR(cat.origin.x, 0.315f * 1280.0f, 1e-3);
    EXPECT_NEAR(cat.scale().x, 3.0f, 1e-3);
    EXPECT_NEAR(y.backdrop->get_hero_transform(false).origin.x, 0.495f * 1280.0f, 1e-3);
    EXPECT_EQ(y.backdrop->hero_at_position(y.hero(MenuBackdrop::CAT)), MenuBackdrop::CAT);
    EXPECT_EQ(y.backdrop->hero_at_position(y.hero(MenuBackdrop::DOG)), MenuBackdrop::DOG);
    // The ellipse is 31 across and 34 up and down in the hero's frame: 93 and 102 px for the cat.
    const Vec2 c = y.hero(MenuBackdrop::CAT);
    EXPECT_EQ(y.backdrop->hero_at_position(c + Vec2{0, 100}), MenuBackdrop::CAT);
    EXPECT_EQ(y.backdrop->hero_at_position(c + Vec2{-96, 0}), -1);
    EXPECT_EQ(y.backdrop->hero_at_position({40, 40}), -1);
}

TEST(MenuBackdrop, HalfSizeViewScalesTheSceneAndTheTapSlop) {
    Yard y;
    // A 640 x 360 view keeps the 720-unit design height: s = 0.5, W = 1280.
    y.backdrop->set_size({640, 360});
    EXPECT_FLOAT_EQ(y.backdrop->design_scale(), 0.5f);
    EXPECT_FLOAT_EQ(y.backdrop->design_width(), 1280.0f);
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    EXPECT_NEAR(cat.x, 0.315f * 640.0f, 1e-3);
    EXPECT_EQ(y.backdrop->hero_at_position(cat), MenuBackdrop::CAT);
    // 20 px on this view is 40 design units: past the slop.
    EXPECT_TRUE(y.mouse(cat, true));
    EXPECT_FALSE(y.motion(cat + Vec2{20, 0}));
    EXPECT_EQ(y.backdrop->pressed_hero(), -1);
    // The art scale follows the design width within its bounds.
    y.backdrop->set_size({2000, 720});
    EXPECT_FLOAT_EQ(y.backdrop->art_scale(), 1.08f);
    y.backdrop->set_size({720, 720});
    EXPECT_FLOAT_EQ(y.backdrop->art_scale(), 0.78f);
}

TEST(MenuBackdrop, DragOfFortyUnitsIsNoTapButBothEventsAreHandled) {
    struct Case {
        const char* pointer;
        bool touch;
    };
    for (const Case& c : {Case{"mouse", false}, Case{"finger", true}}) {
        Yard y;
        const Vec2 cat = y.hero(MenuBackdrop::CAT);
        const Vec2 away = cat + Vec2{0, 40};  // still on the cat, but 40 units from the press
        ASSERT_EQ(y.backdrop->hero_at_position(away), MenuBackdrop::CAT);
        if (c.touch) {
            EXPECT_TRUE(y.touch(0, cat, true)) << c.pointer;
            EXPECT_FALSE(y.drag(0, away)) << c.pointer;
            EXPECT_TRUE(y.touch(0, away, false)) << c.pointer;
        } else {
            EXPECT_TRUE(y.mouse(cat, true)) << c.pointer;
            EXPECT_TRUE(y.mouse(away, false)) << c.pointer;
        }
        EXPECT_EQ(y.backdrop->reaction_time(MenuBackdrop::CAT), -1.0) << c.pointer;
        EXPECT_TRUE(y.reacted.empty()) << c.pointer;
        // A small wobble within the slop is still a tap.
        if (c.touch) {
            y.touch(1, cat, true);
            y.drag(1, cat + Vec2{20, 0});
            y.touch(1, cat + Vec2{20, 0}, false);
        } else {
            y.mouse(cat, true);
            y.motion(cat + Vec2{20, 0});
            y.mouse(cat + Vec2{20, 0}, false);
        }
        EXPECT_EQ(y.reacted, std::vector<std::string>{"cat"}) << c.pointer;
    }
}

TEST(MenuBackdrop, PressReleasedOverTheOtherHeroOrOffTheHeroStartsNothing) {
    Yard y;
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    const Vec2 dog = y.hero(MenuBackdrop::DOG);
    EXPECT_TRUE(y.mouse(cat, true));
    EXPECT_TRUE(y.mouse(dog, false));
    EXPECT_TRUE(y.touch(0, dog, true));
    EXPECT_TRUE(y.touch(0, cat, false));
    EXPECT_TRUE(y.reacted.empty());
    // Within the slop but off the hero: the release must land on the hero that was pressed.
    const Vec2 edge = cat + Vec2{85, 0};
    ASSERT_EQ(y.backdrop->hero_at_position(edge), MenuBackdrop::CAT);
    ASSERT_EQ(y.backdrop->hero_at_position(edge + Vec2{20, 0}), -1);
    EXPECT_TRUE(y.mouse(edge, true));
    EXPECT_TRUE(y.mouse(edge + Vec2{20, 0}, false));
    EXPECT_TRUE(y.reacted.empty());
    EXPECT_EQ(y.backdrop->pressed_hero(), -1);
}

TEST(MenuBackdrop, TapWhileReactingIsIgnoredAndTheNextReactionUsesTheOtherVariant) {
    Yard y;
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    y.mouse_tap(cat);
    ASSERT_EQ(y.reacted, std::vector<std::string>{"cat"});
    EXPECT_EQ(y.backdrop->reaction_variant(MenuBackdrop::CAT), 0);
    EXPECT_EQ(y.backdrop->next_variant(MenuBackdrop::CAT), 1);
    EXPECT_EQ(y.backdrop->sun_face()->emotion(), "delighted");
    EXPECT_NEAR(y.backdrop->sun_face()->reaction_time_left(), MenuBackdrop::REACTION_DURATION, 1e-9);
    y.ui.frames(30);
    const double running = y.backdrop->reaction_time(MenuBackdrop::CAT);
    EXPECT_NEAR(running, 0.5, 1e-6);
    // Still reacting: the tap is handled but changes nothing, not even the next variant.
    const Vec2 now = y.hero(MenuBackdrop::CAT);
    EXPECT_TRUE(y.mouse(now, true));
    EXPECT_TRUE(y.mouse(now, false));
    EXPECT_EQ(y.reacted.size(), 1u);
    EXPECT_DOUBLE_EQ(y.backdrop->reaction_time(MenuBackdrop::CAT), running);
    EXPECT_EQ(y.backdrop->next_variant(MenuBackdrop::CAT), 1);
    // 1.35 s after it began the reaction is over; the next tap stretches (variant 1), the one after hops.
    y.ui.frames(52);
    EXPECT_EQ(y.backdrop->reaction_time(MenuBackdrop::CAT), -1.0);
    y.mouse_tap(y.hero(MenuBackdrop::CAT));
    EXPECT_EQ(y.backdrop->reaction_variant(MenuBackdrop::CAT), 1);
    y.ui.frames(82);
    y.mouse_tap(y.hero(MenuBackdrop::CAT));
    EXPECT_EQ(y.backdrop->reaction_variant(MenuBackdrop::CAT), 0);
    // The dog keeps its own alternation.
    y.mouse_tap(y.hero(MenuBackdrop::DOG));
    EXPECT_EQ(y.backdrop->reaction_variant(MenuBackdrop::DOG), 0);
    EXPECT_EQ(y.reacted, (std::vector<std::string>{"cat", "cat", "cat", "dog"}));
    // With both reacting the sun watches the dog.
    EXPECT_EQ(y.backdrop->watched_hero(), MenuBackdrop::DOG);
}

TEST(MenuBackdrop, HitAreaMovesWithTheHop) {
    Yard y;
    const Vec2 rest = y.hero(MenuBackdrop::CAT);
    y.mouse_tap(rest);
    // Half way through the hop (p = 0.41) the cat is 48 units up; its old centre's lower part is grass.
    y.ui.frames(33);
    const Vec2 up = y.hero(MenuBackdrop::CAT);
    EXPECT_LT(up.y, rest.y - 40.0f);
    EXPECT_EQ(y.backdrop->hero_at_position(up), MenuBackdrop::CAT);
    EXPECT_EQ(y.backdrop->hero_at_position(rest + Vec2{0, 90}), -1);
}

TEST(MenuBackdrop, SecondFingerAndMouseAreIgnoredWhileAFingerIsDown) {
    Yard y;
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    const Vec2 dog = y.hero(MenuBackdrop::DOG);
    EXPECT_TRUE(y.touch(3, cat, true));
    EXPECT_EQ(y.backdrop->followed_touch(), 3);
    // The second finger is counted but never followed; the same finger landing twice is refused.
    EXPECT_FALSE(y.touch(5, dog, true));
    EXPECT_FALSE(y.touch(3, cat, true));
    EXPECT_EQ(y.backdrop->touches_down(), 2u);
    EXPECT_FALSE(y.drag(5, dog + Vec2{5, 0}));
    EXPECT_FALSE(y.touch(5, dog, false));
    // Mouse events, real or emulated, change nothing while a finger is down.
    EXPECT_FALSE(y.mouse(dog, true));
    EXPECT_FALSE(y.mouse(dog, false));
    EXPECT_FALSE(y.backdrop->is_mouse_down());
    EXPECT_TRUE(y.touch(3, cat, false));
    EXPECT_EQ(y.reacted, std::vector<std::string>{"cat"});
    // A mouse press emulated from a touch is never a tap of its own.
    EXPECT_FALSE(y.mouse(dog, true, false, true));
    EXPECT_FALSE(y.mouse(dog, false, false, true));
    EXPECT_EQ(y.reacted.size(), 1u);
    // A cancelled finger reports its press but starts nothing.
    EXPECT_TRUE(y.touch(0, dog, true));
    EXPECT_TRUE(y.touch(0, dog, false, true));
    EXPECT_EQ(y.reacted.size(), 1u);
    EXPECT_EQ(y.backdrop->touches_down(), 0u);
}

TEST(MenuBackdrop, BlockedPressOrReleaseNeverStartsAReaction) {
    Yard y;
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    EXPECT_FALSE(y.mouse(cat, true, true));
    EXPECT_FALSE(y.mouse(cat, false, true));
    EXPECT_TRUE(y.mouse(cat, true));
    // Released over a control of the menu: the press is reported, the tap does not count.
    EXPECT_TRUE(y.mouse(cat, false, true));
    EXPECT_TRUE(y.touch(0, cat, true));
    EXPECT_TRUE(y.touch(0, cat, false));
    EXPECT_EQ(y.reacted, std::vector<std::string>{"cat"});
}

TEST(MenuBackdrop, HiddenShowcaseIsNeitherHitNorDrawnAndForgetsAPendingPress) {
    Yard y;
    const Vec2 cat = y.hero(MenuBackdrop::CAT);
    MenuBackdropMotion* motion = y.backdrop->motion_layer();
    motion->update_picture();
    const size_t with_heroes = motion->draw_list().commands.size();
    EXPECT_TRUE(y.mouse(cat, true));
    y.backdrop->set_showcase_visible(false);
    EXPECT_EQ(y.backdrop->pressed_hero(), -1);
    EXPECT_FALSE(y.backdrop->is_mouse_down());
    EXPECT_EQ(y.backdrop->hero_at_position(cat), -1);
    EXPECT_FALSE(y.mouse(cat, false));
    EXPECT_FALSE(y.mouse(cat, true));
    // Both layers are recorded again; the motion layer now holds clouds and motes only.
    EXPECT_TRUE(y.backdrop->is_redraw_queued());
    motion->update_picture();
    EXPECT_LT(motion->draw_list().commands.size(), with_heroes / 4);
    y.backdrop->set_showcase_visible(true);
    // The press made while hidden was never begun: releasing now starts nothing.
    EXPECT_FALSE(y.mouse(cat, false));
    EXPECT_TRUE(y.reacted.empty());
}

TEST(MenuBackdrop, ResetStopsReactionsAndTheSunsFaceAtOnce) {
    Yard y;
    y.mouse_tap(y.hero(MenuBackdrop::CAT));
    y.mouse_tap(y.hero(MenuBackdrop::DOG));
    y.ui.frames(10);
    EXPECT_TRUE(y.mouse(y.hero(MenuBackdrop::DOG), true));
    y.backdrop->reset_interactions();
    EXPECT_EQ(y.backdrop->reaction_time(MenuBackdrop::CAT), -1.0);
    EXPECT_EQ(y.backdrop->reaction_time(MenuBackdrop::DOG), -1.0);
    EXPECT_EQ(y.backdrop->pressed_hero(), -1);
    EXPECT_EQ(y.backdrop->sun_face()->emotion(), "happy");
    EXPECT_EQ(y.backdrop->sun_face()->reaction_time_left(), 0.0);
    EXPECT_TRUE(y.backdrop->motion_layer()->is_redraw_queued());
    // The variants stay where they were: the next taps use the other one.
    y.mouse_tap(y.hero(MenuBackdrop::CAT));
    EXPECT_EQ(y.backdrop->reaction_variant(MenuBackdrop::CAT), 1);
}

TEST(MenuBackdrop, PointerIsForgottenOnResizePauseHidingAndFocusLoss) {
    struct Case {
        const char* what;
        void (*act)(Yard&);
    };
    const Case cases[] = {
        {"resize",
         [](Yard& y) {
             y.backdrop->set_size({1000, 600});
         }},
        {"pause", [](Yard& y) { y.ui.tree.set_paused(true); }},
        {"hide",
         [](Yard& y) {
             y.backdrop->hide();
             y.ui.frames();
         }},
        {"focus",
         [](Yard& y) { y.ui.tree.root()->propagate_notification(NOTIFICATION_APPLICATION_FOCUS_OUT); }},
    };
    for (const Case& c : cases) {
        Yard y;
        y.mouse_tap(y.hero(MenuBackdrop::DOG));
        EXPECT_TRUE(y.touch(0, y.hero(MenuBackdrop::CAT), true)) << c.what;
        c.act(y);
        EXPECT_EQ(y.backdrop->touches_down(), 0u) << c.what;
        EXPECT_EQ(y.backdrop->followed_touch(), -1) << c.what;
        EXPECT_EQ(y.backdrop->pressed_hero(), -1) << c.what;
        const bool resets = std::string(c.what) == "hide" || std::string(c.what) == "focus";
        EXPECT_EQ(y.backdrop->reaction_time(MenuBackdrop::DOG) < 0.0, resets) << c.what;
        // While paused or hidden a press is refused outright.
        if (std::string(c.what) == "pause" || std::string(c.what) == "hide") {
            EXPECT_FALSE(y.touch(1, y.hero(MenuBackdrop::CAT), true)) << c.what;
        }
    }
}

TEST(MenuBackdrop, AnimatesOnlyWhileVisible) {
    Yard y;
    y.ui.frames(30);
    const double shown = y.backdrop->visual_time;
    EXPECT_NEAR(shown, 31.0 / 60.0, 1e-6);
    y.backdrop->hide();
    y.ui.frames(30);
    EXPECT_DOUBLE_EQ(y.backdrop->visual_time, shown);
    y.backdrop->show();
    y.ui.frames(6);
    EXPECT_NEAR(y.backdrop->visual_time, shown + 0.1, 1e-6);
}

TEST(MenuBackdrop, StaticPictureIsKeptAndMotionIsRecordedAtMostThirtyTimesASecond) {
    Yard y;
    MenuBackdropMotion* motion = y.backdrop->motion_layer();
    auto record = [&] {
        y.backdrop->update_picture();
        motion->update_picture();
        y.backdrop->sun_face()->update_picture();
    };
    record();
    const uint64_t still = y.backdrop->picture_version();
    const uint64_t moving = motion->picture_version();
    const uint64_t sun = y.backdrop->sun_face()->picture_version();
    // Two seconds at 60 frames a second.
    for (int i = 0; i < 120; ++i) {
        y.ui.frames();
        record();
    }
    EXPECT_EQ(y.backdrop->picture_version(), still);
    EXPECT_EQ(motion->picture_version() - moving, 60u);
    EXPECT_EQ(y.backdrop->sun_face()->picture_version() - sun, 120u);
    // A new size records the still picture once more and moves the sun with it.
    y.backdrop->set_size({1000, 500});
    record();
    EXPECT_EQ(y.backdrop->picture_version(), still + 1);
    const float s = 500.0f / 720.0f;
    EXPECT_NEAR(y.backdrop->sun_face()->position().x, 560.0f, 1e-3);
    EXPECT_NEAR(y.backdrop->sun_face()->position().y, 188.0f * s, 1e-3);
    EXPECT_NEAR(y.backdrop->sun_face()->scale().x, s * 44.0f / 47.0f, 1e-5);
}

// The record counts of the three layers, after recording whatever they have queued.
struct Records {
    uint64_t still, motion, sun;
};
Records records(Yard& y) {
    y.backdrop->update_picture();
    y.backdrop->motion_layer()->update_picture();
    y.backdrop->sun_face()->update_picture();
    return {y.backdrop->picture_version(), y.backdrop->motion_layer()->picture_version(),
            y.backdrop->sun_face()->picture_version()};
}

// Frames at 60 a second for `seconds`, recording the layers after each as the renderer would.
void run_for(Yard& y, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
        y.ui.frames();
        records(y);
    }
}

TEST(MenuBackdrop, LeftAloneItSlowsToRestAndAnyInputWakesItAtFullSpeed) {
    struct Case {
        const char* what;
        void (*input)(Yard&);
    };
    const Case cases[] = {
        {"a key", [](Yard& y) { y.ui.key(Key::SPACE); }},
        {"the mouse moving",
         [](Yard& y) {
             y.ui.move({900, 200}, false);
         }},
        {"a touch on the sky",
         [](Yard& y) {
             InputEventScreenTouch t;
             t.position = {900, 100};
             t.pressed = true;
             y.ui.push(t);
         }},
    };
    for (const Case& c : cases) {
        Yard y;
        // Up to the settling point the clock runs at full speed.
        const double start = y.backdrop->visual_time;
        run_for(y, MenuBackdrop::SETTLE_AFTER - 0.5);
        EXPECT_NEAR(y.backdrop->visual_time - start, MenuBackdrop::SETTLE_AFTER - 0.5, 1e-6) << c.what;
        EXPECT_FALSE(y.backdrop->is_resting()) << c.what;
        // Halfway through the slowing the clock runs slower than the frames but still runs.
        run_for(y, 0.5 + 0.5 * MenuBackdrop::SETTLE_TIME);
        const double before = y.backdrop->visual_time;
        run_for(y, 0.1);
        EXPECT_GT(y.backdrop->visual_time - before, 0.01) << c.what;
        EXPECT_LT(y.backdrop->visual_time - before, 0.09) << c.what;
        // Past it nothing moves and no layer is recorded again, however long it stays so.
        run_for(y, 0.5 * MenuBackdrop::SETTLE_TIME + 0.1);
        EXPECT_TRUE(y.backdrop->is_resting()) << c.what;
        const double rested = y.backdrop->visual_time;
        const Records still = records(y);
        run_for(y, 30.0);
        const Records later = records(y);
        EXPECT_DOUBLE_EQ(y.backdrop->visual_time, rested) << c.what;
        EXPECT_EQ(later.still, still.still) << c.what;
        EXPECT_EQ(later.motion, still.motion) << c.what;
        EXPECT_EQ(later.sun, still.sun) << c.what;
        // One input of any kind: the very next frame runs at full speed and redraws the sun, and the
        // motion layer moves again at its usual rate.
        c.input(y);
        run_for(y, 1.0 / 60.0);
        EXPECT_NEAR(y.backdrop->visual_time - rested, 1.0 / 60.0, 1e-9) << c.what;
        EXPECT_GT(records(y).sun, later.sun) << c.what;
        run_for(y, 1.0);
        EXPECT_NEAR(records(y).motion - later.motion, 30.0, 1.0) << c.what;
    }
}

TEST(MenuBackdrop, InputWhileSlowingRestoresFullSpeedAndRestartsTheWait) {
    Yard y;
    run_for(y, MenuBackdrop::SETTLE_AFTER + 0.5 * MenuBackdrop::SETTLE_TIME);
    ASSERT_LT(y.backdrop->motion_rate(), 1.0);
    y.ui.key(Key::A);
    run_for(y, 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(y.backdrop->motion_rate(), 1.0);
    // The wait begins again from that input.
    run_for(y, MenuBackdrop::SETTLE_AFTER - 0.1);
    EXPECT_DOUBLE_EQ(y.backdrop->motion_rate(), 1.0);
    run_for(y, MenuBackdrop::SETTLE_TIME + 0.2);
    EXPECT_TRUE(y.backdrop->is_resting());
}

TEST(MenuBackdrop, RestsAtOnceWhileTheWindowIsAwayAndWakesWhenItComesBack) {
    struct Case {
        const char* what;
        int away, back;
    };
    const Case cases[] = {
        {"window unfocused", NOTIFICATION_WM_WINDOW_FOCUS_OUT, NOTIFICATION_WM_WINDOW_FOCUS_IN},
        {"application unfocused", NOTIFICATION_APPLICATION_FOCUS_OUT, NOTIFICATION_APPLICATION_FOCUS_IN},
        {"window minimised or hidden", NOTIFICATION_WM_WINDOW_HIDDEN, NOTIFICATION_WM_WINDOW_SHOWN},
    };
    for (const Case& c : cases) {
        Yard y;
        y.mouse_tap(y.hero(MenuBackdrop::CAT));
        ASSERT_GE(y.backdrop->reaction_time(MenuBackdrop::CAT), 0.0) << c.what;
        run_for(y, 0.2);
        y.ui.tree.root()->propagate_notification(c.away);
        // The reaction ends and the picture shows the scene at rest from the first frame on.
        run_for(y, 1.0 / 60.0);
        EXPECT_TRUE(y.backdrop->is_resting()) << c.what;
        EXPECT_LT(y.backdrop->reaction_time(MenuBackdrop::CAT), 0.0) << c.what;
        const double away = y.backdrop->visual_time;
        const Records still = records(y);
        run_for(y, 5.0);
        const Records later = records(y);
        EXPECT_DOUBLE_EQ(y.backdrop->visual_time, away) << c.what;
        EXPECT_EQ(later.motion, still.motion) << c.what;
        EXPECT_EQ(later.sun, still.sun) << c.what;
        y.ui.tree.root()->propagate_notification(c.back);
        run_for(y, 0.5);
        EXPECT_NEAR(y.backdrop->visual_time - away, 0.5, 1e-6) << c.what;
        EXPECT_GT(records(y).motion, later.motion) << c.what;
    }
}

TEST(MenuBackdrop, NoHeightHitsNothing) {
    Yard y;
    y.backdrop->set_size({1280, 0});
    EXPECT_EQ(y.backdrop->hero_at_position({403, 545}), -1);
    EXPECT_FALSE(y.mouse({403, 545}, true));
}

}  // namespace
}  // namespace khv::game
