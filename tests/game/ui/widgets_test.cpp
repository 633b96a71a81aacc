/*
 * Exercises small UI controls by recording their pictures and reading the draw lists back, without
 * a window. The icon tests need no scene tree, while the animated portrait and celebration strip
 * are also hung under a UiFixture's root and advanced frame by frame, sixty frames to a second. In
 * those tests the order of calls matters: frames move a control's clock, and update_picture then
 * turns a queued redraw into a new picture. One test goes on from the draw list through
 * tessellator and rasterizer to look at finished pixels.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/character_catalog.h"
#include "game/ui/campaign_biome_icon.h"
#include "game/ui/character_portrait.h"
#include "game/ui/menu_icon.h"
#include "game/ui/result_celebration.h"
#include "platform/render/mesh.h"
#include "platform/render/software_rasterizer.h"
#include "platform/render/tessellator.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Records a control's picture at a size and tells whether anything was drawn.
bool draws_something(Control& control, Vec2 size) {
    control.set_size(size);
    // Queued by hand because the caller may pass the size the control already has, and the answer
    // must come from a fresh recording, not an earlier picture.
    control.queue_redraw();
    control.update_picture();
    return !control.draw_list().empty();
}

TEST(MenuIcon, DrawsKnownKindsOnlyAndNothingAtZeroSize) {
    struct Case {
        const char* kind;
        Vec2 size;
        bool drawn;
    };
    // Kinds match by exact case, so "Star" counts as unknown just like "rocket". One zero side, as
    // in {0, 48}, is enough to suppress the drawing.
    const std::vector<Case> cases = {
        {"map", {48, 48}, true}, {"trophy", {48, 48}, true},  {"tools", {96, 40}, true},
        {"paw", {30, 30}, true}, {"play", {48, 48}, true},    {"star", {48, 48}, true},
        {"map", {0, 48}, false}, {"rocket", {48, 48}, false}, {"Star", {48, 48}, false},
    };
    for (const Case& c : cases) {
        MenuIcon icon(c.kind);
        EXPECT_EQ(draws_something(icon, c.size), c.drawn) << c.kind;
    }
    // The shorter side sets the scale against a 48 px design box, so a wide icon keeps its
    // proportions: 96 by 40 gives 40 / 48.
    EXPECT_FLOAT_EQ(MenuIcon::scale_for({96, 40}), 40.0f / 48.0f);
}

TEST(MenuIcon, WideIconIsDrawnCentred) {
    MenuIcon icon("play");
    ASSERT_TRUE(draws_something(icon, {200, 48}));
    // The play triangle spans 16..38 of the box; centred in 200 wide, the box starts at 76.
    float min_x = 1e9f, max_x = -1e9f;
    const DrawList& list = icon.draw_list();
    Transform2D at;
    for (const DrawList::Command& command : list.commands) {
        // Points are stored untransformed, so the latest transform has to be carried along to the
        // polygons that follow it. Without it the extents would be in the icon's own box and miss
        // the centring.
        if (command.op == DrawList::Op::SET_TRANSFORM) at = list.transforms[command.aux];
        if (command.op != DrawList::Op::POLYGON) continue;
        for (uint32_t i = command.first; i < command.first + command.count; ++i) {
            const Vec2 p = at.xform(list.points[i]);
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
        }
    }
    // The box starts at (200 - 48) / 2 = 76 and the middle of 16..38 is 27, so the triangle's
    // middle belongs at 103.
    EXPECT_NEAR((min_x + max_x) / 2.0f, 76.0f + 27.0f, 1.5f);
}

TEST(MenuIcon, SolidStarIsOneSeamlessFill) {
    // The star fills as one polygon: inside its outline by more than the fringe, every pixel carries the
    // full colour, at 1x and 2x (triangles fringed one by one left light spokes from the centre).
    MenuIcon icon("star");
    icon.set_color(Color(0, 0, 0));
    ASSERT_TRUE(draws_something(icon, {48, 48}));
    std::vector<Vec2> star;
    // Rebuilds the expected outline independently: ten corners 36 degrees apart, alternating
    // between radius 18 and 8.3 around (24, 24). The first one points straight up, at (24, 6).
    for (int k = 0; k < 10; ++k) {
        const float angle = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * k / 5;
        star.push_back(Vec2{24, 24} + Vec2::from_angle(angle) * (k % 2 == 0 ? 18.0f : 8.3f));
    }
    for (float scale : {1.0f, 2.0f}) {
        Mesh mesh;
        Tessellator t(mesh);
        // The fractional offset keeps the star off the pixel grid, so its edges do not happen to
        // line up with pixel borders. At 2x the star reaches at most 3.3 + 2 * 42 = 87.3, well
        // inside the 128 px target.
        t.set_transform(Transform2D::from_parts({3.3f, 2.6f}, 0, {scale, scale}));
        t.draw_list(icon.draw_list());
        mesh.close_batch();
        SoftwareRasterizer r(128, 128);
        r.set_threads(1);
        r.render(mesh, 0xFFFFFFFFu);
        int inside = 0, light = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // Takes the pixel's centre back through the offset and scale, so it can be
                // compared with the outline in icon units.
                const Vec2 p = (Vec2{x + 0.5f, y + 0.5f} - Vec2{3.3f, 2.6f}) / scale;
                bool in = false;
                float edge = 1e9f;
                // Index j trails i and starts at the last corner, which closes the outline. Each
                // edge that crosses the pixel's row to its right flips the inside flag, and the
                // test on a.y and b.y also rules out a division by zero on level edges.
                for (size_t i = 0, j = star.size() - 1; i < star.size(); j = i++) {
                    const Vec2 a = star[j], b = star[i];
                    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                        in = !in;
                    const Vec2 d = b - a;
                    // Clamping keeps the nearest point on the edge itself instead of on its
                    // endless line. The distance is multiplied by the scale so that the limit
                    // below is in screen pixels.
                    const float u = std::clamp((p - a).dot(d) / d.length_squared(), 0.0f, 1.0f);
                    edge = std::min(edge, p.distance_to(a + d * u) * scale);
                }
                // Pixels within one pixel of the outline are skipped, because the antialiasing
                // fringe may rightly blend them with the white background.
                if (!in || edge < 1.0f) continue;
                ++inside;
                // The fill is black, so the three low bytes must all be zero; the mask leaves the
                // top byte out.
                if ((r.pixels()[y * 128 + x] & 0xFFFFFFu) != 0) ++light;
            }
        }
        // Guards against an empty pass: with no pixels tested, the count of light ones would be
        // zero as well.
        EXPECT_GT(inside, 100) << scale;
        EXPECT_EQ(light, 0) << "pixels lighter than the fill at " << scale << "x";
    }
}

TEST(CampaignBiomeIcon, EveryBiomeDrawsAndZeroSizeDrawsNothing) {
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        CampaignBiomeIcon icon(biome);
        EXPECT_TRUE(draws_something(icon, {64, 64})) << biome;
        // The same icon has just drawn at 64 by 64, so this also proves that the old picture is
        // dropped.
        EXPECT_FALSE(draws_something(icon, {0, 0})) << biome;
    }
}

TEST(CharacterPortrait, AnimatesOnlyWhileVisibleAndResumesFromItsTime) {
    UiFixture ui;
    auto* portrait = ui.tree.root()->create_child<CharacterPortrait>();
    portrait->set_size({250, 200});
    // Without a definition there is no character to draw, even at a proper size.
    EXPECT_FALSE(draws_something(*portrait, {250, 200}));
    portrait->set_definition(CharacterCatalog::CATS().front());
    EXPECT_TRUE(draws_something(*portrait, {250, 200}));
    ui.frames(30);
    const double shown = portrait->visual_time;
    EXPECT_NEAR(shown, 0.5, 1e-6);
    portrait->hide();
    ui.frames(30);
    // Exact equality is meant here: hidden frames must add nothing, not merely little. After
    // show() the clock goes on from this value, so six frames give 0.1 s more.
    EXPECT_DOUBLE_EQ(portrait->visual_time, shown);
    portrait->show();
    ui.frames(6);
    EXPECT_NEAR(portrait->visual_time, shown + 0.1, 1e-6);
    // The phase comes from the instance id, so portraits with different remainders do not move in
    // step. A remainder of 3 gives 0.183.
    EXPECT_NEAR(portrait->phase(), static_cast<double>(portrait->instance_id() % 997) * 0.061, 1e-12);
}

TEST(CharacterPortrait, LeftAloneItStopsBreathingAndIsNotRedrawnUntilTheNextInput) {
    UiFixture ui;
    auto* portrait = ui.tree.root()->create_child<CharacterPortrait>();
    portrait->set_definition(CharacterCatalog::DOGS().front());
    ASSERT_TRUE(draws_something(*portrait, {250, 200}));
    auto frames = [&](double seconds) {
        // Adding 0.5 rounds to the nearest whole frame. The picture is updated after every frame
        // so that a queued redraw shows up as a new picture version.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            ui.frames();
            portrait->update_picture();
        }
    };
    frames(RestClock::SETTLE_AFTER + RestClock::SETTLE_TIME + 0.1);
    const double rested = portrait->visual_time;
    // The clock slows down while settling, so it ends short of the real time that has passed.
    EXPECT_LT(rested, RestClock::SETTLE_AFTER + RestClock::SETTLE_TIME);
    const uint64_t still = portrait->picture_version();
    frames(10.0);
    EXPECT_DOUBLE_EQ(portrait->visual_time, rested);
    EXPECT_EQ(portrait->picture_version(), still);
    ui.key(Key::TAB);
    frames(1.0);
    EXPECT_NEAR(portrait->visual_time, rested + 1.0, 1e-6);
    // Once woken by the key, the portrait redraws once per frame, and one second is 60 frames.
    EXPECT_EQ(portrait->picture_version(), still + 60);
}

TEST(ResultCelebration, CastIsAtMostThreeAndFallsBackToTheFirstCat) {
    ResultCelebration strip;
    const auto& cats = CharacterCatalog::CATS();
    // Five ids go in and the first three are kept in the order given, not in catalog order.
    strip.start({cats[3].id, cats[1].id, cats[4].id, cats[5].id, cats[6].id});
    ASSERT_EQ(strip.cast().size(), 3u);
    EXPECT_EQ(strip.cast()[0].id, cats[3].id);
    EXPECT_EQ(strip.cast()[2].id, cats[4].id);
    EXPECT_TRUE(strip.is_visible());
    strip.start({});
    ASSERT_EQ(strip.cast().size(), 1u);
    EXPECT_EQ(strip.cast()[0].id, cats.front().id);
    strip.start({"no_such_cat"});
    EXPECT_EQ(strip.cast()[0].id, cats.front().id);
    strip.stop();
    EXPECT_FALSE(strip.is_visible());
    EXPECT_EQ(strip.elapsed(), 0.0);
}

TEST(ResultCelebration, CatsStandAtTheCentreAndOneSpacingApart) {
    ResultCelebration strip;
    strip.set_size({600, 120});
    strip.start({"classic"});
    EXPECT_FLOAT_EQ(strip.ground_of(0).x, 300.0f);
    EXPECT_FLOAT_EQ(strip.ground_of(0).y, 89.0f);
    strip.start({"classic", "classic", "classic"});
    EXPECT_FLOAT_EQ(strip.ground_of(0).x, 300.0f - 108.0f);
    EXPECT_FLOAT_EQ(strip.ground_of(2).x, 300.0f + 108.0f);
    strip.set_size({200, 120});
    // The spacing shrinks on a narrow strip, from 108 at 600 wide to 50 at 200 wide. Changing the
    // size is enough; start() need not be called again.
    EXPECT_FLOAT_EQ(strip.ground_of(2).x - strip.ground_of(1).x, 50.0f);
}

TEST(ResultCelebration, RunsToItsEndAndStopsForPauseAndFocusLoss) {
    UiFixture ui;
    auto* strip = ui.tree.root()->create_child<ResultCelebration>();
    strip->set_size({400, 120});
    strip->start({"classic"});
    ui.frames(60);
    EXPECT_NEAR(strip->elapsed(), 1.0, 1e-6);
    ui.tree.set_paused(true);
    ui.frames(30);
    EXPECT_NEAR(strip->elapsed(), 1.0, 1e-6);
    ui.tree.set_paused(false);
    // Losing focus is tested with the tree running again, so the pause cannot be what holds the
    // clock.
    strip->propagate_notification(NOTIFICATION_APPLICATION_FOCUS_OUT);
    ui.frames(30);
    EXPECT_NEAR(strip->elapsed(), 1.0, 1e-6);
    strip->propagate_notification(NOTIFICATION_APPLICATION_FOCUS_IN);
    ui.frames(300);
    // One second had already run and 300 frames offer five more, yet the clock must stop exactly
    // on DURATION instead of overshooting.
    EXPECT_DOUBLE_EQ(strip->elapsed(), ResultCelebration::DURATION);
    // Uses up the redraw left from the run, so that a redraw queued by the next frame would be
    // seen as new.
    strip->update_picture();
    EXPECT_FALSE(strip->is_redraw_queued());
    ui.frames(1);
    EXPECT_FALSE(strip->is_redraw_queued());
}

}  // namespace
}  // namespace khv::game
