/*
 * Checks the backdrop from its geometry helpers up to finished pixels. The fixture tests put a
 * Backdrop and often a camera into a scene tree, run frames, and read back the picture count, the
 * ambient layer's state or the pixels of an offscreen render. The plain tests call the static
 * geometry functions or record a picture from a Backdrop outside any tree, then measure the draw
 * list. A biome set on the backdrop has to reach both its picture and its ambient layer, so
 * several tests compare the two sides after a change.
 */
#include "game/world/backdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/visuals/draw_probe.h"
#include "game/world/ambient_life.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/camera_2d.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using platform::Color;
using platform::DrawList;
using platform::SceneTree;
using platform::Vec2;

// A tree showing the world at 1280 x 720 screen pixels, one pixel per view unit.
class BackdropScene : public ::testing::Test {
protected:
    // The screen size equals that of the offscreen renderer below, so a screen position worked out
    // by hand can be used directly as a pixel coordinate.
    BackdropScene() {
        platform::Viewport::of(tree).set_stretched(false);
        platform::Viewport::of(tree).set_screen_size({1280, 720});
    }
    // A given biome is set before the node enters the tree, while an empty one leaves the node's
    // default in place. The tree takes ownership, so the returned pointer is for looking only and
    // is valid as long as the node stays in the tree.
    Backdrop* add_backdrop(std::string_view biome = {}) {
        auto b = std::make_unique<Backdrop>();
        if (!biome.empty()) b->set_biome(biome);
        Backdrop* raw = tree.root()->add_child(std::move(b));
        raw->draw.connect([this] { ++pictures; });
        return raw;
    }
    platform::Camera2D* add_camera(Vec2 at, float zoom) {
        auto* camera = tree.root()->create_child<platform::Camera2D>("Camera");
        camera->set_position(at);
        camera->set_zoom(zoom);
        camera->make_current();
        return camera;
    }
    // One full frame: a physics step, the end-of-frame work, then the mesh. Building last makes
    // the mesh show what the step and the flush have changed. Tests that count pictures or read
    // the clock use this, since render() does not advance time.
    void frame() {
        tree.process_frame(SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
        renderer.build(tree, mesh);
    }
    void render() {
        renderer.build(tree, mesh);
        // The clear colour is magenta, far from the strip colours tested, so a spot left unpainted
        // cannot pass for the ground strip.
        out.render(mesh, {1, 0, 1, 1});
    }
    // Compares the three low bytes and ignores the top one. Each channel may differ by up to 3 to
    // allow for rounding in the renderer: an expected 178 accepts 181 but not 182.
    bool pixel_is(int x, int y, Color expected) const {
        const uint32_t p = out.pixel(x, y), e = expected.to_rgba8();
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((p >> shift) & 0xff), b = static_cast<int>((e >> shift) & 0xff);
            if (std::abs(a - b) > 3) return false;
        }
        return true;
    }

    SceneTree tree;
    platform::CanvasRenderer renderer;
    platform::Mesh mesh;
    platform::OffscreenRenderer out{1280, 720};
    // Counts draw signals from every backdrop made by add_backdrop, not per node, so a test that
    // checks it should add one backdrop.
    int pictures = 0;
};

// Forces a new recording even if nothing has changed, and returns the list by value, so a later
// repaint of the same backdrop cannot alter a picture kept for comparison. It also works for a
// backdrop that is in no tree.
DrawList picture_of(Backdrop& backdrop) {
    backdrop.queue_redraw();
    backdrop.update_picture();
    return backdrop.draw_list();
}

TEST_F(BackdropScene, KnownBiomesStayAndAnyOtherIdBecomesTheBackyard) {
    struct Case {
        const char* id;
        const char* biome;
        size_t water_points;
    };
    // The point counts fit the sampling of 16 points per side checked in the smooth path test: 145
    // is 9 * 16 + 1 and 97 is 6 * 16 + 1. The glacier has no water, hence 0. "Glacier" with a
    // capital falls back to the backyard because ids are matched exactly.
    const Case cases[] = {
        {"backyard", "backyard", 145}, {"mountain", "mountain", 97}, {"glacier", "glacier", 0},
        {"", "backyard", 145},         {"Glacier", "backyard", 145}, {"desert", "backyard", 145},
    };
    Backdrop* backdrop = add_backdrop();
    const DrawList backyard = picture_of(*backdrop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Passing through two other biomes clears the result of the previous case, so a backyard
        // expected here cannot just be left over from before. For the glacier case the last call
        // repeats the biome already set.
        backdrop->set_biome("mountain");
        backdrop->set_biome("glacier");
        backdrop->set_biome(c.id);
        EXPECT_EQ(backdrop->biome(), c.biome);
        ASSERT_NE(backdrop->ambient_life(), nullptr);
        EXPECT_EQ(backdrop->ambient_life()->biome(), c.biome);
        EXPECT_EQ(backdrop->ambient_life()->water_path().size(), c.water_points);
        // The picture must equal the backyard's when the biome resolves to it and must differ
        // otherwise, so this also catches a biome that changes its name but not its drawing. The
        // std::string makes the comparison one of text, not of pointers.
        EXPECT_EQ(testing::same_picture(picture_of(*backdrop), backyard), std::string(c.biome) == "backyard");
    }
}

TEST_F(BackdropScene, TheAmbientLayerGetsTheBiomeWhetherItIsSetBeforeOrAfterEnteringTheTree) {
    Backdrop* before = add_backdrop("glacier");
    // The cast gives null both for a missing child and for a child of another type, so the one
    // assertion below covers both.
    AmbientLife* life = dynamic_cast<AmbientLife*>(before->get_node("AmbientLife"));
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life, before->ambient_life());
    EXPECT_EQ(life->biome(), "glacier");
    EXPECT_TRUE(life->water_path().empty());
    // Back to the backyard: the whole stream path again, from its far end to the ground line.
    before->set_biome("backyard");
    // The size has to be asserted first, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(life->water_path().size(), 145u);
    EXPECT_EQ(life->water_path().front(), Backdrop::BACKYARD_STREAM.front());
    EXPECT_EQ(life->water_path().back(), Backdrop::BACKYARD_STREAM.back());

    Backdrop* after = add_backdrop();
    after->set_biome("mountain");
    ASSERT_NE(after->ambient_life(), nullptr);
    EXPECT_EQ(after->ambient_life()->biome(), "mountain");
    EXPECT_EQ(after->ambient_life()->water_path(), Backdrop::water_path("mountain"));
    // The biome was changed after the layer existed; a count of 1 shows that the change updated
    // that layer instead of adding another.
    EXPECT_EQ(after->child_count(), 1u);
}

TEST_F(BackdropScene, ThePictureIsRecordedOnlyWhenTheBiomeChanges) {
    Backdrop* backdrop = add_backdrop("mountain");
    platform::Camera2D* camera = add_camera({640, 360}, 1.0f);
    frame();
    ASSERT_EQ(pictures, 1);
    // Frames go by and the camera pans and zooms: the picture is replayed, never recorded again.
    for (int i = 0; i < 10; ++i) {
        camera->set_position({640.0f + 13.0f * static_cast<float>(i), 360.0f});
        camera->set_zoom(1.0f + 0.05f * static_cast<float>(i));
        frame();
    }
    EXPECT_EQ(pictures, 1);
    // Setting the biome it already has must not cause a recording, so the count stays at 1 until
    // the real change to the glacier.
    backdrop->set_biome("mountain");
    frame();
    EXPECT_EQ(pictures, 1);
    backdrop->set_biome("glacier");
    frame();
    EXPECT_EQ(pictures, 2);
    // Meanwhile the clock and the ambient layer advanced with every frame.
    EXPECT_NEAR(backdrop->animation_time(), 13 * SceneTree::PHYSICS_STEP, 1e-9);
    // The 13 steps above are the calls of frame(): 1 at the start, 10 in the loop and 1 after each
    // set_biome. The layer's clock must follow the backdrop's own, hence the much tighter
    // tolerance here.
    EXPECT_NEAR(backdrop->ambient_life()->clock(), backdrop->animation_time(), 1e-12);
}

TEST_F(BackdropScene, TheVisibleWorldIsWhatTheCameraShows) {
    struct Case {
        Vec2 camera;
        float zoom;
        platform::Rect2 world;
    };
    // The visible size is the screen size divided by the zoom, centred on the camera. At zoom 0.5
    // that is 1280 / 0.5 = 2560 by 1440, so the left edge is 900 - 1280 = -380 and the top is 400
    // - 720 = -320.
    const Case cases[] = {
        {{640, 360}, 1.0f, {0, 0, 1280, 720}},
        {{640, 360}, 2.0f, {320, 180, 640, 360}},
        {{900, 400}, 0.5f, {-380, -320, 2560, 1440}},
    };
    Backdrop* backdrop = add_backdrop();
    platform::Camera2D* camera = add_camera({}, 1.0f);
    for (const Case& c : cases) {
        camera->set_position(c.camera);
        camera->set_zoom(c.zoom);
        // A whole frame runs after the camera has moved, so the layer has had its chance to take
        // over the new view before it is read.
        frame();
        const platform::Rect2 seen = backdrop->ambient_life()->visible_world();
        EXPECT_NEAR(seen.left(), c.world.left(), 1e-2);
        EXPECT_NEAR(seen.top(), c.world.top(), 1e-2);
        EXPECT_NEAR(seen.size.x, c.world.size.x, 1e-2);
        EXPECT_NEAR(seen.size.y, c.world.size.y, 1e-2);
    }
}

TEST_F(BackdropScene, TheGroundLineLandsWhereTheCameraPutsIt) {
    // Without a working offscreen renderer the pixels read below would mean nothing, so the test
    // stops here.
    ASSERT_TRUE(out.is_valid());
    struct Case {
        const char* biome;
        Color strip;  // the strip along the ground line
        float strip_height;
        Vec2 camera;
        float zoom;
    };
    const Case cases[] = {
        {"backyard", Color::hex("b2c580"), 4, {640, 360}, 1.0f},
        {"backyard", Color::hex("b2c580"), 4, {640, 560}, 2.0f},
        {"mountain", Color::hex("9eaf83"), 8, {900, 400}, 0.75f},
    };
    Backdrop* backdrop = add_backdrop();
    platform::Camera2D* camera = add_camera({}, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.biome) + " at zoom " + std::to_string(c.zoom));
        backdrop->set_biome(c.biome);
        camera->set_position(c.camera);
        camera->set_zoom(c.zoom);
        render();
        // The camera's position lands at the screen centre, y 360, and distances from it grow with
        // the zoom. With the ground at 620, the three cases give 620, 360 + 60 * 2 = 480 and 360 +
        // 220 * 0.75 = 525.
        const float line =
            360.0f + (Backdrop::GROUND_Y - c.camera.y) * c.zoom;  // screen y of the ground line
        // Samples the middle of the strip, where rounding at its edges does no harm: in the second
        // case 480 + 0.5 * 4 * 2 = 484.
        const int inside = static_cast<int>(line + 0.5f * c.strip_height * c.zoom);
        EXPECT_TRUE(pixel_is(640, inside, c.strip));
        // The strip must also end where it should: 3 pixels above the line and 3 world units below
        // its lower edge the colour has to be another one. This catches a strip that is too thick
        // or shifted.
        EXPECT_FALSE(pixel_is(640, static_cast<int>(line) - 3, c.strip));
        EXPECT_FALSE(pixel_is(640, static_cast<int>(line + (c.strip_height + 3) * c.zoom), c.strip));
    }
}

TEST(Backdrop, WaterNarrowsFromOnePixelAtTheHorizonToFiftyAtTheGroundLine) {
    struct Case {
        float y, bank, half_width;
    };
    // Above the horizon the width stays at 1 and the bank adds nothing; from the ground line down
    // it stays at 50 plus the bank. In between it grows with the square of the way down: halfway,
    // at 537.5, it is 1 + 49 * 0.25 = 13.25, not the 25.5 of a straight line.
    const Case cases[] = {{455, 0, 1},  {400, 8, 1},  {620, 0, 50},
                          {620, 5, 55}, {700, 8, 58}, {537.5f, 0, 13.25f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Backdrop::water_half_width(c.y, c.bank), c.half_width, 1e-4) << c.y;

    // The drawn ribbon follows the same rule at both ends of the stream.
    DrawList list;
    platform::Canvas canvas(list);
    const auto path = Backdrop::water_path("backyard");
    Backdrop::_stream_ribbon(canvas, path, 5.0f, Color::hex("cbd3a0"), Color::hex("c5d29a"));
    ASSERT_EQ(list.commands.size(), 1u);
    const auto points = testing::points_of(list, list.commands[0]);
    // The outline runs down one side of the stream and back up the other, two points per path
    // point. The first and last points therefore face each other at the far end, and the two
    // middle ones at the ground line.
    ASSERT_EQ(points.size(), 2 * path.size());
    EXPECT_NEAR(points.back().x - points.front().x, 2.0f, 1e-3);  // the far end: 1 px either side
    const size_t near_end = path.size() - 1;
    EXPECT_NEAR(points[near_end + 1].x - points[near_end].x, 110.0f, 1e-3);  // 50 + 5 either side
    EXPECT_TRUE(Backdrop::water_path("glacier").empty());
    EXPECT_EQ(Backdrop::water_path("mountain").size(), 97u);
}

TEST(Backdrop, PeaksStandOnTheGroundLineWithTheirApexWhereTheInputsPutThem) {
    struct Case {
        Vec2 base;
        float width, height;
    };
    // The bases lie at different heights, yet the body must always reach down to the ground line.
    // For the first case the apex is at x -180 - 0.06 * 460 = -207.6 and y 448 - 270 = 178, and
    // the foot is 1.1 * 460 = 506 wide.
    const Case cases[] = {{{-180, 448}, 460, 270}, {{485, 523}, 550, 280}, {{700, 620}, 300, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.y);
        DrawList list;
        platform::Canvas canvas(list);
        Backdrop::_mountain_peak(canvas, c.base, c.width, c.height, Color::hex("a0b9c2"),
                                 Color::hex("e3e7df"));
        const Vec2 apex = Backdrop::peak_apex(c.base, c.width, c.height);
        EXPECT_NEAR(apex.x, c.base.x - 0.06f * c.width, 1e-3);
        EXPECT_NEAR(apex.y, c.base.y - c.height, 1e-3);
        const auto body = testing::points_of(list, list.commands.at(0));
        // Five points with the apex in the middle: the first and last are the feet, the second and
        // fourth the shoulders between foot and apex.
        ASSERT_EQ(body.size(), 5u);
        EXPECT_EQ(body[2], apex);
        EXPECT_FLOAT_EQ(body.front().y, Backdrop::GROUND_Y);
        EXPECT_FLOAT_EQ(body.back().y, Backdrop::GROUND_Y);
        EXPECT_NEAR(body.back().x - body.front().x, 1.1f * c.width, 1e-3);
        // Measures every command of the peak, not just the body, so details drawn on it may
        // neither rise above the apex nor hang below the ground.
        const testing::Reach reach = testing::reach_of(list);
        EXPECT_LE(reach.bottom, Backdrop::GROUND_Y + 1.0f);  // nothing hangs below the ground line
        EXPECT_NEAR(reach.top, apex.y, 1e-3);
    }
}

TEST(Backdrop, SmoothPathsRunThroughTheirAnchorsAndHorizontalOnesNeverTurnBack) {
    // Uneven steps: a plain Catmull-Rom curve overshoots backwards between the two close anchors.
    const Vec2 anchors[] = {{0, 400}, {600, 300}, {610, 500}, {1200, 420}};
    const auto plain = Backdrop::_smooth_path(anchors, false, false);
    const auto level = Backdrop::_smooth_path(anchors, false, true);
    // Three sides of 16 samples plus the final anchor make 49 points, which puts anchor i at index
    // 16 * i in both kinds of path.
    ASSERT_EQ(level.size(), 3u * 16 + 1);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(level[16 * i], anchors[i]);
        EXPECT_EQ(plain[16 * i], anchors[i]);
    }
    // Steps back of up to 0.001 are taken as float rounding, not as a turn.
    const auto turns_back = [](const std::vector<Vec2>& path) {
        for (size_t i = 1; i < path.size(); ++i)
            if (path[i].x < path[i - 1].x - 1e-3f) return true;
        return false;
    };
    // The plain curve has to turn back, or the anchors would not put the horizontal one to the
    // test. A standard Catmull-Rom slope at x 600 is (610 - 0) / 2 = 305 for a step of just 10, so
    // x shoots past 610 and returns.
    EXPECT_TRUE(turns_back(plain));
    EXPECT_FALSE(turns_back(level));
    // A closed path samples every side, back to the first anchor, without repeating it.
    const auto loop = Backdrop::_smooth_path(anchors, true, false);
    ASSERT_EQ(loop.size(), 4u * 16);
    EXPECT_EQ(loop.front(), anchors[0]);
    // The last sample lies on the closing side, one step short of the start, so it must be nearer
    // to the first anchor than the fourth anchor is.
    EXPECT_LT(loop.back().distance_to(anchors[0]), anchors[3].distance_to(anchors[0]));
}

TEST(Backdrop, EveryBiomeCoversTheWholeWorldFromTheSkyDownThroughTheGround) {
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        SCOPED_TRACE(biome);
        Backdrop backdrop;
        backdrop.set_biome(biome);
        // The reach is the extent of everything drawn. Painting past the world's edges is allowed,
        // falling short is not, hence the one-sided comparisons.
        const testing::Reach reach = testing::reach_of(picture_of(backdrop));
        EXPECT_LE(reach.left, Backdrop::WORLD_LEFT);
        EXPECT_GE(reach.right, Backdrop::WORLD_RIGHT);
        EXPECT_LE(reach.top, Backdrop::SKY_TOP);
        EXPECT_GE(reach.bottom, Backdrop::GROUND_Y + Backdrop::GROUND_DEPTH);
    }
}

TEST(Backdrop, ScatteredDetailsComeOutTheSameOnEveryRepaint) {
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        SCOPED_TRACE(biome);
        Backdrop a, b;
        a.set_biome(biome);
        b.set_biome(biome);
        const DrawList first = picture_of(a);
        // Repainting one backdrop catches random state that runs on between paintings; comparing
        // with a second one catches a seed that differs per instance.
        EXPECT_TRUE(testing::same_picture(first, picture_of(a)));
        EXPECT_TRUE(testing::same_picture(first, picture_of(b)));
    }
}

}  // namespace
}  // namespace khv::game
