/*
 * Drives a SunFace through moods, reactions, focus points and time, and compares its values with
 * figures worked out by hand. Setting a mood, a reaction or a focus only chooses targets; advance
 * moves the shown values toward them and runs the reaction's time down. The picture is a separate
 * step: update_picture has to follow advance before draw_list is read.
 */
#include "game/visuals/sun_face.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

namespace khv::game {
namespace {

using platform::Vec2;

// Splits `seconds` into equal steps, so runs with different frame counts cover the same total
// time. The division is in double, so no time is cut off.
void run(SunFace& sun, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) sun.advance(seconds / frames);
}

TEST(SunFace, ApproachesItsTargetsAtTheSameRateWhateverTheFrameRate) {
    // From the happy face toward surprise: each value closes in as 1 - e^(-9 t), the gaze as 1 - e^(-7 t).
    const double t = 0.4;
    // The share of the starting gap still open after 0.4 s: e^-3.6, about 0.027. Eye height, going
    // from 1 to 1.15, is then about 1.146.
    const double left = std::exp(-9.0 * t);
    for (int frames : {1, 7, 24, 144}) {
        SunFace sun;
        // Five seconds outlast the 0.4 s run, so the targets stay put throughout.
        sun.react("surprised", 5.0);
        // 320 px to the right is a full unit of gaze, so the target is (1, 0), approached from the
        // starting gaze (-0.6, 0.5).
        sun.focus_on(sun.position() + Vec2{320, 0});
        run(sun, t, frames);
        EXPECT_NEAR(sun.smile(), 1.0 * left, 1e-4) << frames;
        EXPECT_NEAR(sun.mouth_opening(), 1.0 - left, 1e-4) << frames;
        EXPECT_NEAR(sun.eye_height(), 1.15 - 0.15 * left, 1e-4) << frames;
        EXPECT_NEAR(sun.brow(), 1.0 - left, 1e-4) << frames;
        const double gaze_left = std::exp(-7.0 * t);
        EXPECT_NEAR(sun.gaze().x, 1.0 + (-0.6 - 1.0) * gaze_left, 1e-4) << frames;
        EXPECT_NEAR(sun.gaze().y, 0.5 * gaze_left, 1e-4) << frames;
        EXPECT_NEAR(sun.animation_time(), t, 1e-9);
    }
}

TEST(SunFace, ZeroDeltaChangesNothing) {
    SunFace sun;
    sun.set_mood("sad");
    // Stops part of the way to the sad face, so there is still a gap that a faulty zero step could
    // close.
    sun.advance(0.3);
    const float smile = sun.smile(), brow = sun.brow();
    const Vec2 gaze = sun.gaze();
    sun.focus_on({500, 500});
    sun.advance(0.0);
    EXPECT_EQ(sun.smile(), smile);
    EXPECT_EQ(sun.brow(), brow);
    EXPECT_EQ(sun.gaze(), gaze);
}

TEST(SunFace, ReactionsReplaceEachOtherAndThenGiveWayToTheMood) {
    SunFace sun;
    sun.react("surprised", 1.0);
    sun.advance(0.5);
    EXPECT_EQ(sun.emotion(), "surprised");
    // A second reaction replaces the first and restarts its time.
    sun.react("sad", 2.0);
    EXPECT_EQ(sun.emotion(), "sad");
    EXPECT_DOUBLE_EQ(sun.reaction_time_left(), 2.0);
    // Ids outside the moods and durations of 0 or less leave it alone.
    for (auto [id, duration] : {std::pair{"angry", 1.0}, std::pair{"happy", 0.0}, std::pair{"happy", -1.0},
                                std::pair{"Sad", 1.0}}) {
        // "happy" is a valid id, so those two pairs test the duration alone; "Sad" shows that ids
        // are case-sensitive.
        sun.react(id, duration);
        EXPECT_EQ(sun.emotion(), "sad");
        EXPECT_DOUBLE_EQ(sun.reaction_time_left(), 2.0);
    }
    // The mood changes at once but shows only after the reaction.
    sun.set_mood("focused");
    // An unknown id leaves the mood at "focused".
    sun.set_mood("grumpy");
    EXPECT_EQ(sun.mood(), "focused");
    EXPECT_EQ(sun.emotion(), "sad");
    sun.advance(1.5);
    EXPECT_EQ(sun.emotion(), "sad");
    // Only 0.5 s of the reaction is left, so this step overshoots it; the time left must stop at
    // 0, not at -0.1.
    sun.advance(0.6);
    EXPECT_EQ(sun.emotion(), "focused");
    EXPECT_EQ(sun.reaction_time_left(), 0.0);
    run(sun, 3.0, 60);
    EXPECT_NEAR(sun.smile(), 0.55f, 1e-3);
    EXPECT_NEAR(sun.brow(), -0.5f, 1e-3);
}

TEST(SunFace, FocusAimsTheGazeWithinTheUnitCircle) {
    struct Case {
        Vec2 offset, target;
    };
    // Offsets are divided by 320 across and 260 down, then cut back to length 1. So (160, 130)
    // gives (0.5, 0.5) and is kept, while (3200, 2600) gives (10, 10) and is cut to the diagonal.
    // A zero offset must give (0, 0).
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{640, 0}, {1, 0}},   {{0, 0}, {0, 0}},     {{160, 130}, {0.5f, 0.5f}},
        {{-320, 0}, {-1, 0}}, {{0, -260}, {0, -1}}, {{3200, 2600}, {diagonal, diagonal}},
    };
    SunFace sun;
    // Away from the origin, so a target taken from absolute coordinates would fail.
    sun.set_position({300, 120});
    for (const Case& c : cases) {
        sun.focus_on(sun.position() + c.offset);
        EXPECT_NEAR(sun.target_gaze().x, c.target.x, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(sun.target_gaze().y, c.target.y, 1e-5) << c.offset.x << "," << c.offset.y;
    }
    // Focusing only sets the target; the gaze follows in advance.
    EXPECT_EQ(sun.gaze(), Vec2(-0.6f, 0.5f));
}

TEST(SunFace, BlinksForAFifthOfASecondEveryFourPointEightSeconds) {
    struct Case {
        double time;
        float factor;
    };
    // The lid closes evenly from 3.2 s to 3.3 s and opens again by 3.4 s: at 3.25 s it is at 1 -
    // 0.05 / 0.1 = 0.5. The factor bottoms out at 0.08 rather than 0, and 8.1 s is the same moment
    // one period later.
    const Case cases[] = {{0.0, 1.0f},  {3.2, 1.0f}, {3.21, 0.9f},       {3.25, 0.5f}, {3.3, 0.08f},
                          {3.35, 0.5f}, {3.4, 1.0f}, {3.3 + 4.8, 0.08f}, {5.0, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(SunFace::blink_factor(c.time), c.factor, 1e-3) << c.time;
}

TEST(SunFace, ResetRestoresTheStartingFace) {
    SunFace sun;
    sun.set_mood("sad");
    sun.react("delighted", 3.0);
    sun.focus_on({999, 0});
    // Moves the values well away from the start, so that reset has something to undo.
    run(sun, 1.0, 10);
    sun.reset();
    SunFace fresh;
    EXPECT_EQ(sun.mood(), "happy");
    EXPECT_EQ(sun.emotion(), "happy");
    EXPECT_EQ(sun.smile(), fresh.smile());
    EXPECT_EQ(sun.mouth_opening(), fresh.mouth_opening());
    EXPECT_EQ(sun.eye_height(), fresh.eye_height());
    EXPECT_EQ(sun.brow(), fresh.brow());
    EXPECT_EQ(sun.gaze(), fresh.gaze());
    EXPECT_EQ(sun.target_gaze(), fresh.target_gaze());
    EXPECT_EQ(sun.animation_time(), 0.0);
}

TEST(SunFace, DrawsItsDiscAndHaloWithinTheirRadii) {
    // The halo reaches 46 + 66 + 1.5 px at the fullest breath; the face and its open mouth stay on the disc.
    for (std::string_view mood : SunFace::MOODS) {
        SunFace sun;
        sun.set_mood(mood);
        sun.focus_on({-5000, 5000});
        for (int frame = 0; frame < 40; ++frame) {
            sun.advance(0.1);
            sun.update_picture();
            const auto& list = sun.draw_list();
            EXPECT_LE(testing::reach_of(list).max_distance, 113.5f + 1e-3f) << mood;
            platform::DrawList face;
            // Commands refer to points in the list's shared array, so it is copied whole even
            // though some commands are left out.
            face.points = list.points;
            for (const auto& c : list.commands) {
                // Faint circles, with alpha below 0.05, are taken as the halo; whatever else is
                // drawn has to keep to the disc's limit.
                if (!(c.op == platform::DrawList::Op::CIRCLE && c.color.a < 0.05f))
                    face.commands.push_back(c);
            }
            EXPECT_LE(testing::reach_of(face).max_distance, 47.0f + 1e-3f) << mood;
        }
    }
}

}  // namespace
}  // namespace khv::game
