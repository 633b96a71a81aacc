#include <gtest/gtest.h>

#include <cmath>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/character_catalog.h"
#include "game/ui/campaign_biome_icon.h"
#include "game/ui/character_portrait.h"
#include "game/ui/menu_icon.h"
#include "game/ui/result_celebration.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Records a control's picture at a size and tells whether anything was drawn.
bool draws_something(Control& control, Vec2 size) {
    control.set_size(size);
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
    const std::vector<Case> cases = {
        {"map", {48, 48}, true},  {"trophy", {48, 48}, true}, {"tools", {96, 40}, true},
        {"paw", {30, 30}, true},  {"play", {48, 48}, true},   {"star", {48, 48}, true},
        {"map", {0, 48}, false},  {"rocket", {48, 48}, false}, {"Star", {48, 48}, false},
    };
    for (const Case& c : cases) {
        MenuIcon icon(c.kind);
        EXPECT_EQ(draws_something(icon, c.size), c.drawn) << c.kind;
    }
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
        if (command.op == DrawList::Op::SET_TRANSFORM) at = list.transforms[command.aux];
        if (command.op != DrawList::Op::POLYGON) continue;
        for (uint32_t i = command.first; i < command.first + command.count; ++i) {
            const Vec2 p = at.xform(list.points[i]);
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
        }
    }
    EXPECT_NEAR((min_x + max_x) / 2.0f, 76.0f + 27.0f, 1.5f);
}

TEST(CampaignBiomeIcon, EveryBiomeDrawsAndZeroSizeDrawsNothing) {
    for (const char* biome : {"backyard", "mountain", "glacier"}) {
        CampaignBiomeIcon icon(biome);
        EXPECT_TRUE(draws_something(icon, {64, 64})) << biome;
        EXPECT_FALSE(draws_something(icon, {0, 0})) << biome;
    }
}

TEST(CharacterPortrait, AnimatesOnlyWhileVisibleAndResumesFromItsTime) {
    UiFixture ui;
    auto* portrait = ui.tree.root()->create_child<CharacterPortrait>();
    portrait->set_size({250, 200});
    EXPECT_FALSE(draws_something(*portrait, {250, 200}));
    portrait->set_definition(CharacterCatalog::CATS().front());
    EXPECT_TRUE(draws_something(*portrait, {250, 200}));
    ui.frames(30);
    const double shown = portrait->visual_time;
    EXPECT_NEAR(shown, 0.5, 1e-6);
    portrait->hide();
    ui.frames(30);
    EXPECT_DOUBLE_EQ(portrait->visual_time, shown);
    portrait->show();
    ui.frames(6);
    EXPECT_NEAR(portrait->visual_time, shown + 0.1, 1e-6);
    EXPECT_NEAR(portrait->phase(), static_cast<double>(portrait->instance_id() % 997) * 0.061, 1e-12);
}

TEST(ResultCelebration, CastIsAtMostThreeAndFallsBackToTheFirstCat) {
    ResultCelebration strip;
    const auto& cats = CharacterCatalog::CATS();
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
    strip->propagate_notification(NOTIFICATION_APPLICATION_FOCUS_OUT);
    ui.frames(30);
    EXPECT_NEAR(strip->elapsed(), 1.0, 1e-6);
    strip->propagate_notification(NOTIFICATION_APPLICATION_FOCUS_IN);
    ui.frames(300);
    EXPECT_DOUBLE_EQ(strip->elapsed(), ResultCelebration::DURATION);
    strip->update_picture();
    EXPECT_FALSE(strip->is_redraw_queued());
    ui.frames(1);
    EXPECT_FALSE(strip->is_redraw_queued());
}

}  // namespace
}  // namespace khv::game
