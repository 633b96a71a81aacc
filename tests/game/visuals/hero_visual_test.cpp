#include "game/visuals/hero_visual.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/render/canvas.h"
#include "game/visuals/draw_probe.h"

namespace khv::game {
namespace {

using platform::Canvas;
using platform::Color;
using platform::DrawList;
using platform::Vec2;
using testing::reach_of;
using testing::same_picture;

constexpr std::array<std::string_view, 10> CATS{"classic", "bomb",   "zigzag", "splitter", "heavy",
                                                "wind",    "magnet", "frost",  "ghost",    "homing"};
constexpr std::array<std::string_view, 3> DOGS{"scout", "armored", "jumper"};
constexpr std::array<std::string_view, 9> EXPRESSIONS{"idle", "aim",   "meow",     "fly",      "hit",
                                                      "alert", "bark", "defeated", "celebrate"};

const Color FUR = Color::hex("ed9551");
const Color ACCENT = Color::hex("387c73");

DrawList paint(std::string_view species, std::string_view kind, double time, double phase,
               std::string_view expression = "idle", bool shield = false) {
    DrawList list;
    Canvas canvas(list);
    HeroVisual::paint(canvas, species, kind, FUR, ACCENT, time, phase, expression, shield);
    return list;
}

struct BlinkCase {
    double time, phase, openness;
};

TEST(HeroVisual, BlinkClosesBrieflyAndDoublesEveryThirdTime) {
    // With phase 0 the blink interval is 2.1 s; phase -1 makes it 2.1 + 0.3 sin(-1.7) = 1.80251 s.
    const BlinkCase cases[] = {
        {0.0, 0.0, 1.0},                         // the cycle starts with the eye open
        {0.045, 0.0, 1.0 - std::sin(M_PI / 4)},  // closing
        {0.09, 0.0, 0.03},                       // shut to 3 %
        {0.17, 0.0, 1.0 - std::sin(M_PI * 0.17 / 0.18)},
        {0.2, 0.0, 1.0},                         // a blink lasts 0.18 s
        {0.39, 0.0, 1.0},                        // no second blink in the first interval...
        {2.19, 0.0, 0.03},                       // ...the second interval blinks once again...
        {2.49, 0.0, 1.0},
        {4.29, 0.0, 0.03},                       // ...and the third blinks twice, 0.3 s apart
        {4.59, 0.0, 0.03},
        {4.70, 0.0, 1.0},
        {6.3 + 0.09, 0.0, 0.03},                 // and the three intervals repeat
        {6.3 + 0.39, 0.0, 1.0},
        {1.09, -1.0, 0.03},                      // a negative phase shifts the cycle; it does not break it
        {0.09, -1.0, 1.0},
    };
    for (const BlinkCase& c : cases) {
        EXPECT_NEAR(HeroVisual::_blink(c.time, c.phase), c.openness, 1e-4) << "time " << c.time << " phase " << c.phase;
    }
}

TEST(HeroVisual, IdleSmileRisesHoldsAndFadesOncePerInterval) {
    // Phase 0: interval 3.3 s. Phase 1: interval 3.3 + 0.35 sin(0.9) and the clock shifted by 1.3 s.
    const BlinkCase cases[] = {
        {0.0, 0.0, 0.0},   {0.2, 0.0, 0.0},  {0.34, 0.0, 0.5}, {0.48, 0.0, 1.0}, {0.8, 0.0, 1.0},
        {1.12, 0.0, 1.0},  {1.31, 0.0, 0.5}, {1.5, 0.0, 0.0},  {2.5, 0.0, 0.0},  {3.3 + 0.8, 0.0, 1.0},
        {-0.5, 1.0, 1.0},  {0.5, 1.0, 0.0},
    };
    for (const BlinkCase& c : cases) {
        EXPECT_NEAR(HeroVisual::_idle_smile(c.time, c.phase), c.openness, 1e-4) << "time " << c.time;
    }
}

TEST(HeroVisual, EarFlicksOnlyInsideItsWindowAndTheEarsTakeTurns) {
    // The flick is what the ear adds to its steady sway 0.8 sin(3.6 t + phase + 0.7 s).
    auto flick = [](double time, double phase, int side) {
        return HeroVisual::_ear_twitch(time, phase, side) - 0.8 * std::sin(3.6 * time + phase + 0.7 * side);
    };
    struct Case {
        double time;
        int side;
        double flick;
    };
    const double left_interval = 2.4 + 0.3 * std::sin(-1.0);
    const Case cases[] = {
        {0.43 + 0.1375, -1, 3.6 * std::sin(M_PI / 4)},   // the left ear's window opens at t = 0.43
        {0.43 + 0.4125, -1, -3.6 * std::sin(M_PI / 4)},  // up, then down
        {0.43 + 0.275, -1, 0.0},
        {0.43 + 0.6, -1, 0.0},                           // closed again after 0.55 s
        {0.43 + 0.1375, 1, 0.0},                         // the right ear is not flicking then
        {2.65244 - 0.43 + 0.1375, 1, 3.6 * std::sin(M_PI / 4)},  // it flicks on its own interval
        {0.43 + left_interval + 0.1375, -1, 3.6 * std::sin(M_PI / 4)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(flick(c.time, 0.0, c.side), c.flick, 1e-3) << "time " << c.time << " side " << c.side;
    }
}

TEST(HeroVisual, EveryKindAndExpressionStaysWithinFortyPixels) {
    for (double time : {0.0, 0.37, 1.9, 5.25}) {
        for (std::string_view ex : EXPRESSIONS) {
            for (bool shield : {false, true}) {
                for (std::string_view kind : CATS) {
                    const auto reach = reach_of(paint("cat", kind, time, 0.7, ex, shield));
                    EXPECT_LE(reach.right, 41.0f) << kind << " " << ex;
                    EXPECT_GE(reach.left, -41.0f) << kind << " " << ex;
                    EXPECT_GE(reach.top, -41.0f) << kind << " " << ex;
                    EXPECT_LE(reach.bottom, 41.0f) << kind << " " << ex;
                }
                for (std::string_view kind : DOGS) {
                    const auto reach = reach_of(paint("dog", kind, time, 0.7, ex, shield));
                    EXPECT_LE(reach.right, 41.0f) << kind << " " << ex;
                    EXPECT_GE(reach.left, -41.0f) << kind << " " << ex;
                    EXPECT_GE(reach.top, -41.0f) << kind << " " << ex;
                    EXPECT_LE(reach.bottom, 41.0f) << kind << " " << ex;
                }
            }
        }
    }
}

TEST(HeroVisual, AnySpeciesButCatIsADogAndOnlyTheArmoredDogCarriesAShield) {
    for (std::string_view kind : DOGS) {
        EXPECT_TRUE(same_picture(paint("", kind, 1.3, 0.4), paint("dog", kind, 1.3, 0.4))) << kind;
        EXPECT_TRUE(same_picture(paint("wolf", kind, 1.3, 0.4), paint("dog", kind, 1.3, 0.4))) << kind;
        EXPECT_FALSE(same_picture(paint("cat", kind, 1.3, 0.4), paint("dog", kind, 1.3, 0.4))) << kind;
    }
    EXPECT_FALSE(same_picture(paint("dog", "armored", 1.0, 0.0, "idle", true),
                              paint("dog", "armored", 1.0, 0.0, "idle", false)));
    for (std::string_view kind : {"scout", "jumper"}) {
        EXPECT_TRUE(same_picture(paint("dog", kind, 1.0, 0.0, "idle", true), paint("dog", kind, 1.0, 0.0)));
    }
    for (std::string_view kind : CATS) {
        EXPECT_TRUE(same_picture(paint("cat", kind, 1.0, 0.0, "idle", true), paint("cat", kind, 1.0, 0.0)));
    }
}

TEST(HeroVisual, KindsTheTablesDoNotNameDrawThePlainHero) {
    // A cat of an unnamed kind has no markings, headgear or badge; the plain shapes remain, so it draws
    // fewer commands than any named kind. A dog of an unnamed kind draws just like the scout.
    const size_t plain = paint("cat", "unicorn", 1.0, 0.0).commands.size();
    for (std::string_view kind : CATS) EXPECT_GT(paint("cat", kind, 1.0, 0.0).commands.size(), plain) << kind;
    EXPECT_TRUE(same_picture(paint("dog", "unicorn", 1.0, 0.0), paint("dog", "scout", 1.0, 0.0)));
}

TEST(HeroVisual, ClockZeroIsStillAndAlertMarksOnlyDogs) {
    // The editor paints at time 0 and phase 0: the same picture every call.
    EXPECT_TRUE(same_picture(paint("dog", "scout", 0.0, 0.0), paint("dog", "scout", 0.0, 0.0)));
    // The gold exclamation stroke goes from (29, -22) to (30, -27), 2.3 px wide.
    const Color gold = HeroVisual::GOLD;
    EXPECT_EQ(testing::strokes(paint("dog", "scout", 1.0, 0.0, "alert"), gold, 2.3f).size(), 1u);
    EXPECT_EQ(testing::strokes(paint("cat", "classic", 1.0, 0.0, "alert"), gold, 2.3f).size(), 0u);
    // The hit stars turn while time runs even where nothing else would change.
    EXPECT_FALSE(same_picture(paint("dog", "scout", 1.0, 0.0, "hit"), paint("dog", "scout", 1.01, 0.0, "hit")));
}

TEST(HeroVisual, SharedHelpersDrawTheShapesTheyPromise) {
    DrawList list;
    Canvas canvas(list);
    HeroVisual::_ellipse(canvas, {3, 4}, {12, 5}, FUR, true);
    HeroVisual::_ellipse(canvas, {0, 0}, {10, 20}, FUR);
    HeroVisual::_star(canvas, {0, 0}, 10, 0.0f, FUR);
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].count, 40u);  // wider than 10 px
    EXPECT_EQ(list.commands[1].op, DrawList::Op::POLYLINE);
    EXPECT_TRUE(list.commands[1].closed);
    EXPECT_TRUE(list.commands[1].color == HeroVisual::INK);
    EXPECT_FLOAT_EQ(list.commands[1].width, 1.3f);
    EXPECT_EQ(list.commands[2].count, 16u);  // exactly 10 px is not wider than 10
    const auto star = testing::points_of(list, list.commands[3]);
    ASSERT_EQ(star.size(), 8u);
    EXPECT_NEAR(star[0].x, 10.0f, 1e-4f);
    EXPECT_NEAR(star[1].length(), 3.5f, 1e-4f);
    EXPECT_NEAR(star[2].y, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace khv::game
