#include "game/gameplay/dog_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace khv::game {
namespace {

using platform::Rect2;
using platform::Vec2;

DogMarkers::Dog dog_at(Vec2 p) { return {p, platform::Color(1, 1, 1), platform::Color(0, 0, 1), "scout"}; }

TEST(DogMarkers, EveryDogOutOfSightGetsAMarkerInsideTheViewPointingAtIt) {
    const Rect2 view{{0, 0}, {1280, 720}};
    struct Case {
        const char* name;
        Vec2 dog;
        float zoom;
        bool marked;
    };
    const std::vector<Case> cases = {
        {"in the view", {900, 500}, 1, false},
        {"just past the edge, still seen", {1280 + DogMarkers::DOG_REACH - 2, 400}, 1, false},
        {"thrown past the right edge", {1600, 500}, 1, true},
        {"high above the yard", {640, -400}, 1, true},
        {"past a corner", {-300, 900}, 1, true},
        {"far away at the largest zoom-out", {5000, 300}, 0.75f, true},
        {"zoomed in", {1400, 360}, 2, true},
        {"not a finite position", {std::nanf(""), 300}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto markers = DogMarkers::markers_for({dog_at(c.dog)}, view, c.zoom);
        ASSERT_EQ(markers.size(), c.marked ? 1u : 0u);
        if (!c.marked) continue;
        const DogMarkers::Marker& m = markers[0];
        // The disc stands inside the view, its inset from the edge constant on screen.
        const float inset = DogMarkers::EDGE_INSET / c.zoom - 0.01f;
        EXPECT_TRUE(view.grown(-inset).has_point(m.at) || view.grown(-inset + 0.02f).has_point(m.at))
            << m.at.x << ", " << m.at.y;
        EXPECT_NEAR(m.direction.length(), 1.0f, 1e-4f);
        const Vec2 toward = (c.dog - m.at).normalized();
        EXPECT_NEAR(m.direction.dot(toward), 1.0f, 1e-4f);
    }
    // One marker per dog out of sight, none for the one in view.
    EXPECT_EQ(DogMarkers::markers_for({dog_at({2000, 300}), dog_at({600, 400}), dog_at({-500, 100})}, view, 1).size(), 2u);
    EXPECT_TRUE(DogMarkers::markers_for({dog_at({2000, 300})}, Rect2{{0, 0}, {0, 720}}, 1).empty());
}

}  // namespace
}  // namespace khv::game
