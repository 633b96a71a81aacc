/*
 * Feeds a ShotTrail hand-made paths and checks the dots it leaves. Control runs in a fixed order:
 * begin_shot takes the launch point, add_point extends the path, and dots() and previous_dots()
 * are then read back. The first test measures each dot against the path by two helpers,
 * distance_to_path for lying on it and length_along for its place on it. The second follows dots
 * from one launch to the next and through clear.
 */
#include "game/visuals/shot_trail.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/polyline_distance.h"

namespace khv::game {
namespace {

using platform::Vec2;

using test::distance_to_path;

// The length of `path` from its start to the point of it nearest to `p`, px.
float length_along(Vec2 p, const std::vector<Vec2>& path) {
    float walked = 0.0f, best_distance = 1e30f, best_length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) {
        const Vec2 a = path[i - 1], ab = path[i] - a;
        const float len = ab.length();
        // A repeated point makes a segment of length 0; t stays 0 there instead of dividing by
        // zero.
        const float t = len > 0.0f ? std::clamp((p - a).dot(ab) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float d = (p - (a + ab * t)).length();
        if (d < best_distance) {
            best_distance = d;
            best_length = walked + len * t;
        }
        walked += len;
    }
    return best_length;
}

TEST(ShotTrail, DotsStandOnThePathAtEvenDistancesHoweverItWasSampled) {
    struct Case {
        std::string name;
        std::vector<Vec2> path;
    };
    std::vector<Vec2> crawl;  // a slow roll, a third of a pixel per update
    for (int i = 0; i <= 400; ++i) crawl.push_back({100.0f + static_cast<float>(i) / 3.0f, 300.0f});
    std::vector<Vec2> arc;  // a fast throw, up to 17 px per update
    for (int i = 0; i <= 80; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        arc.push_back({280.0f + 1000.0f * t, 470.0f - 500.0f * t + 490.0f * t * t});
    }
    const Case cases[] = {
        {"straight", {{0, 0}, {200, 0}}},
        {"sharp turn", {{0, 0}, {50, 0}, {50, 70}, {-10, 70}}},
        {"one long jump", {{10, 10}, {105, 10}, {105, 11}}},
        {"crawl", crawl},
        {"arc", arc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShotTrail trail;
        trail.begin_shot(c.path.front());
        // Starts at 1 because begin_shot already took the first point.
        for (size_t i = 1; i < c.path.size(); ++i) trail.add_point(c.path[i]);
        const std::vector<Vec2>& dots = trail.dots();
        ASSERT_FALSE(dots.empty());
        EXPECT_EQ(dots.front(), c.path.front());
        float total = 0.0f;
        for (size_t i = 1; i < c.path.size(); ++i) total += (c.path[i] - c.path[i - 1]).length();
        // The + 1 counts the dot at the start. The 1e-3 guards exact multiples: a length of 4
        // spacings that sums to 3.9999 still calls for 5 dots.
        ASSERT_EQ(dots.size(), static_cast<size_t>(std::floor(total / ShotTrail::DOT_SPACING + 1e-3f)) + 1);
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_LT(distance_to_path(dots[i], c.path), 1e-3f) << "dot " << i;
            // The tolerance grows with the path, since rounding adds up over hundreds of short
            // float segments.
            EXPECT_NEAR(length_along(dots[i], c.path), ShotTrail::DOT_SPACING * static_cast<float>(i),
                        2e-3f * total)
                << "dot " << i;
        }
    }
}

TEST(ShotTrail, ALaunchKeepsTheLastPathAsTheOneBeforeAndDropsTheOlderOne) {
    ShotTrail trail;
    trail.add_point({5, 5});
    EXPECT_TRUE(trail.dots().empty()) << "nothing before a launch";
    trail.begin_shot({0, 0});
    trail.add_point({100, 0});
    // Held as a copy, because the next begin_shot changes what dots() gives.
    const std::vector<Vec2> first = trail.dots();
    trail.begin_shot({0, 50});
    trail.add_point({0, 150});
    const std::vector<Vec2> second = trail.dots();
    EXPECT_EQ(trail.previous_dots(), first);
    trail.begin_shot({0, 90});
    EXPECT_EQ(trail.previous_dots(), second);
    // A launch puts its first dot at the launch point at once, before any add_point.
    EXPECT_EQ(trail.dots(), std::vector<Vec2>{Vec2(0, 90)});
    trail.clear();
    EXPECT_TRUE(trail.dots().empty());
    EXPECT_TRUE(trail.previous_dots().empty());
    trail.add_point({10, 10});
    EXPECT_TRUE(trail.dots().empty()) << "a cleared trail waits for the next launch";
}

}  // namespace
}  // namespace khv::game
