#include "game/visuals/hero_visual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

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
constexpr std::array<std::string_view, 9> EXPRESSIONS{"idle",  "aim",  "meow",     "fly",      "hit",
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
        {0.2, 0.0, 1.0},    // a blink lasts 0.18 s
        {0.39, 0.0, 1.0},   // no second blink in the first interval...
        {2.19, 0.0, 0.03},  // ...the second interval blinks once again...
        {2.49, 0.0, 1.0},
        {4.29, 0.0, 0.03},  // ...and the third blinks twice, 0.3 s apart
        {4.59, 0.0, 0.03},
        {4.70, 0.0, 1.0},
        {6.3 + 0.09, 0.0, 0.03},  // and the three intervals repeat
        {6.3 + 0.39, 0.0, 1.0},
        {1.09, -1.0, 0.03},  // a negative phase shifts the cycle; it does not break it
        {0.09, -1.0, 1.0},
    };
    for (const BlinkCase& c : cases) {
        EXPECT_NEAR(HeroVisual::_blink(c.time, c.phase), c.openness, 1e-4)
            << "time " << c.time << " phase " << c.phase;
    }
}

TEST(HeroVisual, IdleSmileRisesHoldsAndFadesOncePerInterval) {
    // Phase 0: interval 3.3 s. Phase 1: interval 3.3 + 0.35 sin(0.9) and the clock shifted by 1.3 s.
    const BlinkCase cases[] = {
        {0.0, 0.0, 0.0}, {0.2, 0.0, 0.0},       {0.34, 0.0, 0.5}, {0.48, 0.0, 1.0},
        {0.8, 0.0, 1.0}, {1.12, 0.0, 1.0},      {1.31, 0.0, 0.5}, {1.5, 0.0, 0.0},
        {2.5, 0.0, 0.0}, {3.3 + 0.8, 0.0, 1.0}, {-0.5, 1.0, 1.0}, {0.5, 1.0, 0.0},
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
        {0.43 + 0.6, -1, 0.0},                                   // closed again after 0.55 s
        {0.43 + 0.1375, 1, 0.0},                                 // the right ear is not flicking then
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
    EXPECT_FALSE(
        same_picture(paint("dog", "scout", 1.0, 0.0, "hit"), paint("dog", "scout", 1.01, 0.0, "hit")));
}

// How many shut eyes (the 1.4 px lid arcs) a picture shows, and whether it shows the open smile's tongue.
struct Face {
    size_t shut_eyes = 0;
    bool open_smile = false;
};

Face face_of(const DrawList& list, float mouth_y) {
    Face face;
    face.shut_eyes = testing::strokes(list, HeroVisual::INK, 1.4f).size();
    for (const auto& c : list.commands) {
        if (c.op != DrawList::Op::POLYGON || !(c.color == HeroVisual::BLUSH)) continue;
        Vec2 centre;
        for (const Vec2 p : testing::points_of(list, c)) centre += p / static_cast<float>(c.count);
        // The smile's tongue sits at (0, y + 1.8 + 1.7 smile); the open mouths' tongues at (0, y + 4).
        if (std::abs(centre.x) < 0.01f && std::abs(centre.y - (mouth_y + 3.5f)) < 0.01f)
            face.open_smile = true;
    }
    return face;
}

TEST(HeroVisual, ExpressionsDecideBlinkingAndSmiling) {
    // Phase 0: the eyes are shut at t = 0.09 (mid-blink) and open at t = 0.8, where the idle smile is full.
    struct Case {
        std::string_view species, expression;
        double time;
        size_t shut_eyes;
        bool open_smile;
    };
    const Case cases[] = {
        {"cat", "idle", 0.09, 2, false},     {"cat", "idle", 0.8, 0, true},
        {"cat", "aim", 0.09, 2, false},  // narrowed eyes still blink
        {"cat", "aim", 0.8, 0, false},   // and the smile belongs to "idle" alone
        {"cat", "meow", 0.8, 0, false},      {"cat", "celebrate", 0.8, 2, true},
        {"cat", "celebrate", 0.09, 2, true}, {"cat", "hit", 0.09, 0, false},  // fright keeps the eyes open
        {"dog", "defeated", 0.09, 0, false}, {"dog", "idle", 0.8, 0, true},
        {"dog", "celebrate", 0.3, 2, true},  {"dog", "alert", 0.8, 0, false},
    };
    for (const Case& c : cases) {
        const Face face = face_of(paint(c.species, "classic", c.time, 0.0, c.expression),
                                  c.species == "cat" ? 11.5f : 12.7f);
        EXPECT_EQ(face.shut_eyes, c.shut_eyes) << c.species << " " << c.expression << " at " << c.time;
        EXPECT_EQ(face.open_smile, c.open_smile) << c.species << " " << c.expression << " at " << c.time;
    }
}

TEST(HeroVisual, PaintsItsLayersBackToFront) {
    // A bomb cat, struck: tail, ears, body, eyes, neckerchief, fuse, then the stars over everything.
    const DrawList list = paint("cat", "bomb", 0.5, 0.0, "hit");
    auto first = [&](auto&& matches) {
        for (size_t i = 0; i < list.commands.size(); ++i) {
            if (matches(list.commands[i])) return static_cast<int>(i);
        }
        return -1;
    };
    using Op = DrawList::Op;
    const int tail = first([](const auto& c) { return c.op == Op::POLYLINE && c.width == 6.7f; });
    const int ear =
        first([](const auto& c) { return c.op == Op::POLYGON && c.count == 5 && c.color == FUR; });
    const int body =
        first([](const auto& c) { return c.op == Op::POLYGON && c.count == 40 && c.color == FUR; });
    const int eye = first([](const auto& c) { return c.op == Op::POLYGON && c.color == HeroVisual::WHITE; });
    const int kerchief =
        first([](const auto& c) { return c.op == Op::POLYGON && c.count == 4 && c.color == ACCENT; });
    const int fuse = first([](const auto& c) { return c.op == Op::POLYLINE && c.width == 2.6f; });
    // The spark's star comes after the fuse; the three hit stars come last of all.
    const int spark = first(
        [](const auto& c) { return c.op == Op::POLYGON && c.count == 8 && c.color == HeroVisual::GOLD; });
    std::vector<int> order{tail, ear, body, eye, kerchief, fuse, spark};
    for (int index : order) EXPECT_GE(index, 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    ASSERT_GE(list.commands.size(), 3u);
    for (size_t i = list.commands.size() - 3; i < list.commands.size(); ++i) {
        EXPECT_EQ(list.commands[i].count, 8u);
        EXPECT_TRUE(list.commands[i].color == HeroVisual::GOLD);
    }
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
