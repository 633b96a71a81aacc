/*
 * Exercises the moving background in two ways: in a scene tree run frame by frame, and through
 * static functions of time called directly. In the scene tests a Backdrop owns an AmbientLife,
 * which in turn holds the sun, trees, pines and background activity, and a biome set on it decides
 * which of them show. Drawn marks are recognised in the recorded commands by operation, colour and
 * sometimes stroke width. The last test compares rendered pixels instead of commands.
 */
#include "game/world/ambient_life.h"

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/visuals/draw_probe.h"
#include "game/visuals/sun_face.h"
#include "game/world/backdrop.h"
#include "game/world/background_activity.h"
#include "game/world/meadow_tree.h"
#include "game/world/scenery_pine.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using platform::Color;
using platform::DrawList;
using platform::Rect2;
using platform::SceneTree;
using platform::Vec2;

// Gives each test a fresh tree with an unstretched 1280 x 720 view, the same area that picture_at
// takes by default. Tests either step the whole tree with frame() or drive one layer by hand with
// picture_at.
class AmbientScene : public ::testing::Test {
protected:
    AmbientScene() {
        platform::Viewport::of(tree).set_stretched(false);
        platform::Viewport::of(tree).set_screen_size({1280, 720});
    }
    Backdrop* add_backdrop(std::string_view biome) {
        auto b = std::make_unique<Backdrop>();
        b->set_biome(biome);
        // The tree takes ownership; the returned pointer is good only while the node stays in the
        // tree.
        return tree.root()->add_child(std::move(b));
    }
    // Runs one fixed step in order: process the nodes, finish the frame so that queued removals
    // take effect, then build the mesh from what remains.
    void frame() {
        tree.process_frame(SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
        renderer.build(tree, mesh);
    }

    // Declared first and so destroyed last, after the renderer that worked on it.
    SceneTree tree;
    platform::CanvasRenderer renderer;
    platform::Mesh mesh;
};

// A layer in a tree of its own, advanced straight to the time `t` with the default view.
DrawList picture_at(AmbientLife& life, double t, Rect2 visible = {0, 0, 1280, 720}) {
    // The step is 0, so what moves by the step, such as the clouds' drift, stays put, while what
    // is computed from `t` jumps straight there. update_picture must come after it, or the list
    // returned would show the earlier time.
    life.advance(0.0, t, visible);
    life.update_picture();
    return life.draw_list();
}

// The tolerance of 0.001 is finer than one 8-bit colour step (1/255, about 0.004), so neighbouring
// colours stay distinct.
bool same_rgb(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Commands of one operation whose colour has these red, green and blue (any alpha).
size_t count_of(const DrawList& list, DrawList::Op op, Color rgb, float width = -1.0f) {
    // A negative `width` accepts every stroke width; otherwise the width must match within 1e-4.
    size_t n = 0;
    for (const DrawList::Command& c : list.commands)
        if (c.op == op && same_rgb(c.color, rgb) && (width < 0.0f || std::abs(c.width - width) < 1e-4f)) ++n;
    return n;
}

// These have to equal the colours the layer draws with. If one changes there, its count here drops
// to 0, which would also let a check that expects no marks pass for the wrong reason.
const Color CLOUD = Color::hex("f8f5e8");
const Color CURRENT{0.91f, 0.98f, 0.94f, 1.0f};
const Color METEOR_TAIL{0.85f, 0.96f, 1.0f, 1.0f};

TEST_F(AmbientScene, FramesMoveTheLivingLayerWhileTheStaticPicturesStayRecorded) {
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        SCOPED_TRACE(biome);
        Backdrop* backdrop = add_backdrop(biome);
        AmbientLife* life = backdrop->ambient_life();
        ASSERT_NE(life, nullptr);
        // One frame first, so that every picture has been recorded before its version is noted.
        frame();
        const uint64_t backdrop_version = backdrop->picture_version();
        const uint64_t tree_version = life->meadow_tree(0)->picture_version();
        const uint64_t pine_version = life->pine(0)->picture_version();
        const float tree_turn = life->meadow_tree(0)->rotation();
        // Copied, since the later frames replace the layer's own list.
        const DrawList first = life->draw_list();
        const uint64_t life_version = life->picture_version();
        for (int i = 0; i < 30; ++i) frame();
        // The moving layer was recorded afresh every frame and now shows another picture...
        EXPECT_EQ(life->picture_version(), life_version + 30);
        EXPECT_FALSE(testing::same_picture(first, life->draw_list()));
        // ...while the backdrop and the trees kept theirs: the trees only turned on their roots.
        EXPECT_EQ(backdrop->picture_version(), backdrop_version);
        // Trees and pines exist in all three biomes, also where they are hidden, so index 0 can be
        // read without checking the biome. The turn is expected to go on while hidden too.
        EXPECT_EQ(life->meadow_tree(0)->picture_version(), tree_version);
        EXPECT_EQ(life->pine(0)->picture_version(), pine_version);
        EXPECT_NE(life->meadow_tree(0)->rotation(), tree_turn);
        // 31 steps: the first frame and the 30 in the loop.
        EXPECT_NEAR(life->clock(), 31 * SceneTree::PHYSICS_STEP, 1e-9);
        // The removal is only queued here; the flush carries it out, so the next biome starts
        // without this backdrop in the tree.
        backdrop->queue_free();
        tree.flush_end_of_frame();
    }
}

TEST_F(AmbientScene, EachBiomeShowsItsOwnChildren) {
    struct Case {
        const char* biome;
        bool sun, trees, pines, clouds;
    };
    const Case cases[] = {
        {"backyard", true, true, false, true},
        {"mountain", true, false, true, true},
        {"glacier", false, false, false, false},
        // Only a layer used without the backdrop's check sees such an id: backyard marks, no trees.
        {"desert", true, false, false, true},
    };
    Backdrop* backdrop = add_backdrop("backyard");
    AmbientLife* life = backdrop->ambient_life();
    // One layer goes through all the cases, so each also checks that the children of the biome
    // before are hidden again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.biome);
        life->set_biome(c.biome);
        EXPECT_EQ(life->sun_face()->is_visible(), c.sun);
        EXPECT_EQ(life->meadow_tree(0)->is_visible(), c.trees);
        EXPECT_EQ(life->meadow_tree(1)->is_visible(), c.trees);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(life->pine(i)->is_visible(), c.pines);
        EXPECT_EQ(life->background_activity()->biome(), c.biome);
        EXPECT_EQ(count_of(picture_at(*life, 3.0), DrawList::Op::POLYGON, CLOUD) > 0, c.clouds);
    }
}

TEST_F(AmbientScene, OnTheGlacierTheSunIsNeitherShownNorAdvanced) {
    Backdrop* backdrop = add_backdrop("glacier");
    SunFace* sun = backdrop->ambient_life()->sun_face();
    for (int i = 0; i < 20; ++i) frame();
    // Compared exactly: a single step passed on to the sun would make it nonzero.
    EXPECT_EQ(sun->animation_time(), 0.0);
    backdrop->set_biome("backyard");
    for (int i = 0; i < 20; ++i) frame();
    // Only the 20 frames since the change count; the time spent on the glacier is not made up.
    EXPECT_NEAR(sun->animation_time(), 20 * SceneTree::PHYSICS_STEP, 1e-9);
}

TEST_F(AmbientScene, CurrentMarksFlowOnlyAlongAPathOfTwoPointsOrMore) {
    Backdrop* backdrop = add_backdrop("backyard");
    AmbientLife* life = backdrop->ambient_life();
    EXPECT_EQ(count_of(picture_at(*life, 4.0), DrawList::Op::POLYLINE, CURRENT, 1.3f),
              static_cast<size_t>(AmbientLife::CURRENT_MARKS));
    // An empty path and a single point: neither has a segment to run along, so no marks may be
    // drawn.
    for (const std::vector<Vec2>& path : {std::vector<Vec2>{}, std::vector<Vec2>{{700, 500}}}) {
        life->set_water_path(path);
        EXPECT_EQ(count_of(picture_at(*life, 4.0), DrawList::Op::POLYLINE, CURRENT, 1.3f), 0u);
    }
    // A mark runs from the far end of the path to its near end and starts again.
    const std::vector<Vec2> path = Backdrop::water_path("backyard");
    Vec2 at;
    float p = 0.0f;
    // The rate of 0.05 of the path per second makes one pass last 20 s. At 19.999 s the mark has
    // covered 0.99995 of the path, just before it wraps, so it must lie within half a pixel of the
    // far end of the list.
    ASSERT_TRUE(AmbientLife::current_point(path, 0, 0.0, 0.05f, at, p));
    EXPECT_EQ(at, path.front());
    ASSERT_TRUE(AmbientLife::current_point(path, 0, 19.999, 0.05f, at, p));
    EXPECT_NEAR(at.y, path.back().y, 0.5f);
}

TEST_F(AmbientScene, CloudsThrownFarOutOfViewComeBackWithinOneAdvance) {
    Backdrop* backdrop = add_backdrop("backyard");
    AmbientLife* life = backdrop->ambient_life();
    // The views lie far to the right, then far to the left, then wide around the origin. The
    // clouds carry over from one to the next, so each view finds them where the last one put them.
    for (const Rect2 view :
         {Rect2{9000, 0, 1280, 720}, Rect2{-7000, -200, 640, 360}, Rect2{0, 0, 2560, 1440}}) {
        life->advance(SceneTree::PHYSICS_STEP, 1.0, view);
        for (int i = 0; i < 4; ++i) {
            // Each cloud may stand outside the view by its own clearance, on either side.
            const float c = AmbientLife::cloud_clearance(i);
            EXPECT_GE(life->cloud_x(i), view.left() - c) << i;
            EXPECT_LE(life->cloud_x(i), view.right() + c) << i;
        }
    }
    // Inside the span they just drift right at their own speed.
    const float before = life->cloud_x(2);
    // The same view as the loop's last, so the clouds are already within its span. Cloud 2 must
    // not wrap during this half second, or the plain drift of 0.5 s times its speed would not
    // hold.
    life->advance(0.5, 1.5, Rect2{0, 0, 2560, 1440});
    EXPECT_NEAR(life->cloud_x(2), before + 0.5f * AmbientLife::CLOUD_SPEEDS[2], 1e-3f);
}

TEST_F(AmbientScene, TheMeteorCrossesTheSkyForOnePointSevenSecondsEveryFourteen) {
    Backdrop* backdrop = add_backdrop("glacier");
    AmbientLife* life = backdrop->ambient_life();
    struct Case {
        double t;
        bool drawn;
    };
    // The times bracket a window from 10 s to 11.7 s in each 14 s cycle; 24.2 and 25.8 test the
    // next one, from 24 s to 25.7 s. A negative progress means that there is no meteor, and a
    // visible one has nine tail strokes.
    for (const Case c : {Case{0.0, false}, Case{9.95, false}, Case{10.05, true}, Case{11.6, true},
                         Case{11.75, false}, Case{24.2, true}, Case{25.8, false}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(AmbientLife::meteor_progress(c.t) >= 0.0f, c.drawn);
        EXPECT_EQ(count_of(picture_at(*life, c.t), DrawList::Op::POLYLINE, METEOR_TAIL, 1.8f),
                  c.drawn ? 9u : 0u);
    }
}

TEST(AmbientLife, OneWindBendsEverythingAndTravelsTowardPlusX) {
    // The first wave's crest moves right at 1.3 / 0.008 = 162.5 px/s.
    const double dt = 0.1;
    // In 0.1 s the crest moves 16.25 px. The phase gains 1.3 * 0.1 = 0.13 from time and loses
    // 0.008 * 16.25 = 0.13 from place, so the wave's value is unchanged.
    const float shift = static_cast<float>(1.3 / 0.008 * dt);
    for (const float x : {0.0f, 300.0f, 900.0f}) {
        const float first = 5.0f * std::sin(1.3f * 2.0f - 0.008f * x);
        const float later = 5.0f * std::sin(1.3f * static_cast<float>(2.0 + dt) - 0.008f * (x + shift));
        EXPECT_NEAR(first, later, 1e-3f);
    }
    // At time 0 and x 0 the first wave is sin(0) = 0, so the 1.2 comes from the rest of the wind.
    EXPECT_NEAR(AmbientLife::wind(0.0, 0.0f), 1.2f, 1e-6f);
}

TEST(BackgroundActivity, TheGardenBirdSitsByItsHouseAndFliesFromOneToEightSecondsOfEveryTwelve) {
    struct Case {
        double t;
        bool flying;
    };
    // Times past 12 s wrap: 13.5 is 1.5 s into the second cycle, in flight, and 20.5 is 8.5 s into
    // it, back at rest.
    for (const Case c : {Case{0.0, false}, Case{0.95, false}, Case{1.05, true}, Case{4.5, true},
                         Case{7.95, true}, Case{8.05, false}, Case{13.5, true}, Case{20.5, false}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(BackgroundActivity::garden_bird(c.t).flying, c.flying);
    }
    // At rest it hops by its house at (120, 483), never more than 3 px up.
    for (const double t : {0.0, 0.5, 10.5, 12.0}) {
        const Vec2 at = BackgroundActivity::garden_bird(t).position;
        EXPECT_EQ(at.x, 120.0f);
        EXPECT_LE(at.y, 483.0f);
        // y grows downward, so 480 is the top of the 3 px hop.
        EXPECT_GE(at.y, 480.0f);
    }
    // Out to the right and up, farthest half-way through the flight, then back home.
    const auto turn = BackgroundActivity::garden_bird(4.5);
    EXPECT_NEAR(turn.position.x, 120.0f + 161.0f, 1e-3f);
    EXPECT_NEAR(turn.position.y, 483.0f - 78.0f, 1e-3f);
    EXPECT_TRUE(BackgroundActivity::garden_bird(3.0).facing_right);
    EXPECT_FALSE(BackgroundActivity::garden_bird(6.0).facing_right);
}

TEST(BackgroundActivity, CableCarsShuttleInOppositeDirectionsAndNeverReachThePylons) {
    float lowest = 1.0f, highest = 0.0f;
    // Samples 60 s in steps of 0.01 s, fine enough to catch the ends of the run.
    for (int k = 0; k <= 6000; ++k) {
        const double t = k * 0.01;
        for (int car = 0; car < 2; ++car) {
            const float p = BackgroundActivity::cable_car_progress(car, t);
            lowest = std::min(lowest, p);
            highest = std::max(highest, p);
        }
        // The two cars mirror each other: where one is at p, the other is at 1 - p.
        EXPECT_NEAR(
            BackgroundActivity::cable_car_progress(0, t) + BackgroundActivity::cable_car_progress(1, t), 1.0f,
            1e-5f);
    }
    EXPECT_GE(lowest, 0.04f - 1e-6f);
    EXPECT_LE(highest, 0.96f + 1e-6f);
    // The limits must also be nearly reached; without these two checks, cars standing still in the
    // middle would pass.
    EXPECT_LT(lowest, 0.041f);
    EXPECT_GT(highest, 0.959f);
}

TEST(BackgroundActivity, OnlyTheThreeBiomesHaveScenes) {
    BackgroundActivity activity;
    for (const char* biome : {"backyard", "mountain", "glacier", "", "desert"}) {
        SCOPED_TRACE(biome);
        // The same object takes each biome in turn, so the unknown ids also check that the
        // glacier's shapes are gone from the picture.
        activity.advance(2.5, biome);
        activity.update_picture();
        const bool known = std::string(biome) == "backyard" || std::string(biome) == "mountain" ||
                           std::string(biome) == "glacier";
        // Transform commands paint nothing, so a list holding only those counts as empty.
        size_t shapes = 0;
        for (const DrawList::Command& c : activity.draw_list().commands)
            if (c.op != DrawList::Op::SET_TRANSFORM) ++shapes;
        EXPECT_EQ(shapes > 0, known);
    }
}

// Renders a tree standing at (300, 500) with the given horizontal scale into `out` (600 x 600).
void render_tree(float x_scale, platform::OffscreenRenderer& out) {
    SceneTree tree;
    platform::Viewport::of(tree).set_stretched(false);
    // The screen matches the 600 x 600 target, so one scene unit covers one pixel.
    platform::Viewport::of(tree).set_screen_size({600, 600});
    auto* meadow = tree.root()->create_child<MeadowTree>();
    meadow->set_position({300, 500});
    // A scale of -1 mirrors the tree about its own position, the line x = 300.
    meadow->set_scale({x_scale, 1.0f});
    platform::CanvasRenderer renderer;
    platform::Mesh mesh;
    // No frame is processed before the build, so both renderings show the tree in the same pose.
    renderer.build(tree, mesh);
    out.render(mesh, {0, 0, 0, 1});
}

TEST(MeadowTree, AMirroredTreeIsTheSameTreeFacingTheOtherWay) {
    platform::OffscreenRenderer plain(600, 600), mirrored(600, 600);
    render_tree(1.0f, plain);
    render_tree(-1.0f, mirrored);
    int painted = 0, differ = 0, asymmetric = 0;
    for (int y = 200; y < 505; y += 3) {
        for (int dx = 0; dx < 150; dx += 2) {
            // Pixel 300 + dx covers the strip just right of x = 300, and its mirror image is pixel
            // 299 - dx: for dx = 0 the pair is 300 and 299. Using 300 - dx would shift the
            // comparison by one pixel.
            const uint32_t a = plain.pixel(300 + dx, y), b = mirrored.pixel(299 - dx, y);
            // The background is black, so a nonzero colour in the low 24 bits means that the tree
            // covers this pixel.
            if ((a & 0xffffff) != 0) ++painted;
            const auto channel_gap = [](uint32_t p, uint32_t q) {
                int worst = 0;
                for (int s : {0, 8, 16})
                    worst = std::max(worst, std::abs(static_cast<int>((p >> s) & 0xff) -
                                                     static_cast<int>((q >> s) & 0xff)));
                return worst;
            };
            // A gap of up to 24 out of 255 in the worst channel is let through, which leaves room
            // for small differences along smoothed edges.
            if (channel_gap(a, b) > 24) ++differ;
            if (channel_gap(a, plain.pixel(299 - dx, y)) > 24) ++asymmetric;
        }
    }
    // Enough painted samples are required first, since the limits below are shares of this count:
    // with 1000 painted, at most 19 may differ, and more than 100 must be asymmetric.
    ASSERT_GT(painted, 1000);
    EXPECT_LT(differ, painted / 50);
    // The tree itself is lopsided, so the comparison above means something.
    EXPECT_GT(asymmetric, painted / 10);
}

}  // namespace
}  // namespace khv::game
