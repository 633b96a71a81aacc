#include "game/gameplay/dog_markers.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    EXPECT_EQ(DogMarkers::markers_for({dog_at({2000, 300}), dog_at({600, 400}), dog_at({-500, 100})}, view, 1)
                  .size(),
              2u);
    EXPECT_TRUE(DogMarkers::markers_for({dog_at({2000, 300})}, Rect2{{0, 0}, {0, 720}}, 1).empty());

    // Under a header 90 units tall the disc of a dog high above keeps below it, at any zoom.
    for (const float zoom : {1.0f, 2.0f}) {
        const Rect2 zoomed{{100, 50}, Vec2{1280, 720} / zoom};
        const auto below = DogMarkers::markers_for({dog_at({400, -900})}, zoomed, zoom, 90.0f);
        ASSERT_EQ(below.size(), 1u);
        EXPECT_NEAR((below[0].at.y - zoomed.position.y) * zoom, 90.0f + DogMarkers::EDGE_INSET, 0.01f)
            << zoom;
    }
}

// Dogs whose discs would cover one another share one: the first one's, counting the rest. At a closer zoom
// the same dogs lie further apart on screen and get discs of their own again.
TEST(DogMarkers, DogsWhoseDiscsWouldOverlapShareOne) {
    const Rect2 view{{0, 0}, {1280, 720}};
    // A pack high above the yard: their discs would sit side by side along the top edge, a few px apart.
    std::vector<DogMarkers::Dog> pack;
    for (int i = 0; i < 40; ++i) pack.push_back(dog_at({620.0f + 1.0f * static_cast<float>(i), -400.0f}));
    pack.front().kind = "jumper";
    const auto shared = DogMarkers::markers_for(pack, view, 1);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].dogs, 40);
    EXPECT_EQ(shared[0].kind, "jumper") << "the first dog's face";

    // Two dogs off opposite edges never share; neither do dogs a disc and more apart on screen.
    const auto apart = DogMarkers::markers_for({dog_at({-300, 360}), dog_at({1700, 360})}, view, 1);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[0].dogs + apart[1].dogs, 2);
    int discs = 0, dogs = 0;
    for (const DogMarkers::Marker& m : DogMarkers::markers_for(pack, view, 4)) {
        ++discs;
        dogs += m.dogs;
    }
    EXPECT_GT(discs, 1) << "zoomed in, the pack spreads over several discs";
    EXPECT_EQ(dogs, 40) << "every dog is counted once";
    const auto all = DogMarkers::markers_for(pack, view, 1);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_GE((all[i].at - all[j].at).length(), DogMarkers::SHARED);
}

}  // namespace
}  // namespace khv::game
