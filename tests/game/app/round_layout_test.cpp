// The round as it sits on screen: the HUD's regions against the slingshot, the waiting cats and the
// yard's structures, at several window shapes, with a phone's safe area, and mirrored for right-to-left.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/actors/actor_templates.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/ui/game_hud.h"
#include "game/visuals/cat_queue.h"
#include "game/visuals/hanging_weight_visual.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace khv::game {
namespace {

using platform::Rect2;
using platform::Transform2D;
using platform::Vec2;

// The axis-aligned view rectangle covering a world rectangle under the view transform.
Rect2 to_view(const Transform2D& xf, const Rect2& world) {
    const Vec2 a = xf.xform(world.position);
    const Vec2 b = xf.xform(world.end());
    const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {lo, hi - lo};
}

// One campaign round with its real HUD in a tree whose window is `screen` pixels.
class LaidOutRound {
public:
    LaidOutRound(Vec2 screen, int level_index, const Rect2* safe_area = nullptr,
                 const std::string& locale = "ru") {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        GameLocalization::apply_locale(locale);
        platform::Viewport::of(ui.tree).set_screen_size(screen);
        auto r = RoundScene::instantiate();
        r->level = CampaignCatalog::LEVELS()[static_cast<size_t>(level_index)];
        r->campaign_mode = true;
        hud = dynamic_cast<GameHUD*>(r->find_child("HUD"));
        if (hud != nullptr && safe_area != nullptr) hud->set_device_screen(screen, *safe_area, true);
        round = ui.tree.root()->add_child(std::move(r));
        // The longest row the queue draws: six cats and the "+N" beyond them.
        round->cat_queue()->set_cats(std::vector<CharacterDefinition>(8, CharacterCatalog::CATS().front()));
        ui.frames(2);
    }

    Transform2D world_to_view() const { return platform::Viewport::of(ui.tree).canvas_transform(); }
    Vec2 view() const { return platform::Viewport::of(ui.tree).size(); }
    Rect2 slingshot() const {
        return to_view(world_to_view(),
                       {round->slingshot()->global_position() + Slingshot::DRAWN_BOUNDS.position,
                        Slingshot::DRAWN_BOUNDS.size});
    }
    Rect2 queue() const {
        const Rect2 local = CatQueue::drawn_bounds(static_cast<int>(round->cat_queue()->cats().size()));
        return to_view(world_to_view(), {round->cat_queue()->global_position() + local.position, local.size});
    }
    // The level's bodies where they are spawned; a weight with its rope and hook when `ropes`.
    std::vector<Rect2> structures(bool ropes) const {
        const LevelDefinition& l = round->level;
        std::vector<Rect2> out;
        for (size_t i = 0; i < l.block_positions.size(); ++i)
            out.push_back({l.block_positions[i] - l.block_sizes[i] / 2.0f, l.block_sizes[i]});
        for (const Vec2& at : l.dog_positions) out.push_back({at - Vec2{25, 25}, {50, 50}});
        for (const Vec2& at : l.weight_positions) {
            const Rect2 box = ropes ? HangingWeightVisual::BOUNDS : Rect2{-38, -32, 76, 64};
            out.push_back({at + box.position, box.size});
        }
        for (Rect2& r : out) r = to_view(world_to_view(), r);
        return out;
    }

    mutable platform::testing::UiFixture ui;
    GameRound* round = nullptr;
    GameHUD* hud = nullptr;
};

::testing::AssertionResult apart(const char* a_name, const char* b_name, const Rect2& a, const Rect2& b) {
    if (!a.intersects(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a_name << " (" << a.left() << ", " << a.top() << " to " << a.right() << ", " << a.bottom()
           << ") overlaps " << b_name << " (" << b.left() << ", " << b.top() << " to " << b.right() << ", "
           << b.bottom() << ")";
}

struct ScreenCase {
    const char* name;
    Vec2 screen;
    // Insets of a phone's notch and system bars (left, top, right, bottom), screen pixels; none on desktops.
    std::optional<Rect2> insets;
};

TEST(RoundLayout, HudRegionsLeaveTheSlingshotQueueAndYardFreeAtEveryWindowShape) {
    const std::vector<ScreenCase> screens = {
        {"1280x720", {1280, 720}, std::nullopt},
        {"1920x1080", {1920, 1080}, std::nullopt},
        {"1024x768", {1024, 768}, std::nullopt},
        {"844x390", {844, 390}, std::nullopt},
        {"844x390 phone", {844, 390}, Rect2{{47, 0}, {47, 21}}},
        {"390x844 turned phone", {390, 844}, Rect2{{0, 47}, {0, 34}}},
    };
    for (const ScreenCase& s : screens) {
        for (const int level : {0, 3, 5, 8, 14, 19}) {
            SCOPED_TRACE(std::string(s.name) + ", campaign level " + std::to_string(level));
            std::optional<Rect2> safe;
            if (s.insets) safe = Rect2{s.insets->position, s.screen - s.insets->position - s.insets->size};
            LaidOutRound r(s.screen, level, safe ? &*safe : nullptr);
            ASSERT_NE(r.hud, nullptr);
            const Rect2 card = r.hud->cat_card()->global_rect();
            const Rect2 header = r.hud->header_card()->global_rect();
            const Rect2 footer = r.hud->footer()->global_rect();
            ASSERT_GT(card.size.x, 0.0f);
            ASSERT_GT(header.size.y, 0.0f);
            EXPECT_TRUE(apart("card", "slingshot", card, r.slingshot()));
            EXPECT_TRUE(apart("card", "queue", card, r.queue()));
            EXPECT_TRUE(apart("header", "slingshot", header, r.slingshot()));
            EXPECT_TRUE(apart("header", "queue", header, r.queue()));
            // The whole footer row (card and hint) lies in the ground band under the yard.
            const float ground = r.world_to_view().xform({0, ActorTemplates::GROUND_LINE}).y;
            EXPECT_LE(ground, footer.top());
            EXPECT_LE(r.slingshot().bottom(), footer.top());
            // A phone's bottom inset lifts the yard, so the tops of the tallest ropes may tuck under the
            // header there; the bodies themselves never do.
            for (const Rect2& body : r.structures(!s.insets)) {
                EXPECT_TRUE(apart("header", "structure", header, body));
                EXPECT_LE(body.bottom(), footer.top());
                EXPECT_GE(body.left(), 0.0f);
                EXPECT_LE(body.right(), r.view().x);
            }
            // Nothing of the slingshot's side sits under a notch or off the view.
            const Rect2 margins = r.hud->margins_for(r.view());
            EXPECT_GE(r.queue().left(), margins.position.x);
            EXPECT_GE(r.slingshot().top(), header.bottom());
            // The help card, opened before a shot, keeps off the slingshot's side too.
            r.hud->help_button()->press();
            r.ui.frames(1);
            const Rect2 help = r.hud->help_card()->global_rect();
            ASSERT_TRUE(r.hud->help_card()->is_visible());
            EXPECT_TRUE(apart("help card", "slingshot", help, r.slingshot()));
            EXPECT_TRUE(apart("help card", "queue", help, r.queue()));
        }
    }
}

TEST(RoundLayout, CameraHomeShowsExtraSkyAndLiftsTheYardOnlyForARaisedFooter) {
    struct Case {
        Vec2 view;
        float footer_top;
        Vec2 home;
    };
    const float gap = GameRound::FOOTER_GAP;
    const std::vector<Case> cases = {
        {{1280, 720}, 720 - 22 - GameHUD::FOOTER_HEIGHT, GameRound::CAMERA_HOME},
        // A taller view: all the extra height goes to the sky, the bottom still ends at world y 720.
        {{1280, 960}, 960 - 22 - GameHUD::FOOTER_HEIGHT, {640, 240}},
        // A wider view: more on both sides, same height.
        {{1558, 720}, 720 - 22 - GameHUD::FOOTER_HEIGHT, {640, 360}},
        // A footer raised 40 units by a safe area: the yard moves up with it.
        {{1280, 720}, 720 - 22 - GameHUD::FOOTER_HEIGHT - 40, {640, 400}},
        {{1280, 720}, 620 + gap, {640, 360}},
    };
    for (const Case& c : cases) {
        const Vec2 home = GameRound::camera_home_for(c.view, c.footer_top);
        EXPECT_FLOAT_EQ(home.x, c.home.x) << c.view.x << "x" << c.view.y << " footer " << c.footer_top;
        EXPECT_FLOAT_EQ(home.y, c.home.y) << c.view.x << "x" << c.view.y << " footer " << c.footer_top;
    }
}

TEST(RoundLayout, ResizingMovesTheHomeAndKeepsThePan) {
    LaidOutRound r({1280, 720}, 0);
    GameCamera* camera = r.round->camera();
    EXPECT_EQ(camera->home_position(), GameRound::CAMERA_HOME);
    camera->set_zoom(2.0f);
    camera->set_position(GameRound::CAMERA_HOME + Vec2{30, -20});
    platform::Viewport::of(r.ui.tree).set_screen_size({1024, 768});
    r.ui.frames(1);
    EXPECT_EQ(camera->home_position(), (Vec2{640, 240}));
    EXPECT_EQ(camera->position(), (Vec2{670, 220}));
    camera->reset_view();
    EXPECT_EQ(camera->position(), (Vec2{640, 240}));
}

TEST(RoundLayout, RightToLeftMirrorsTheHeaderAndFooterButKeepsTheHelpCardLeft) {
    std::string error;
    ASSERT_TRUE(platform::TextServer::singleton().load_fonts(&error)) << error;
    struct Shape {
        Rect2 card, level, help, hint;
    };
    auto shape_in = [](const std::string& locale) {
        LaidOutRound r({1280, 720}, 2, nullptr, locale);
        r.hud->help_button()->press();
        r.ui.frames(1);
        Shape s{r.hud->cat_card()->global_rect(), r.hud->level_label()->global_rect(),
                r.hud->help_card()->global_rect(), r.hud->hint_label()->global_rect()};
        // The mirrored footer still keeps clear of the slingshot and the queue.
        EXPECT_TRUE(apart("card", "slingshot", s.card, r.slingshot())) << locale;
        EXPECT_TRUE(apart("card", "queue", s.card, r.queue())) << locale;
        EXPECT_TRUE(apart("hint", "slingshot", s.hint, r.slingshot())) << locale;
        return s;
    };
    const Shape ltr = shape_in("ru");
    const Shape rtl = shape_in("ar");
    const float width = 1280;
    EXPECT_LT(ltr.card.left(), width / 2);
    EXPECT_GT(rtl.card.left(), width / 2);
    EXPECT_NEAR(rtl.card.right(), width - ltr.card.left(), 1.0f);
    EXPECT_NEAR(rtl.level.right(), width - ltr.level.left(), 1.0f);
    EXPECT_NEAR(rtl.help.left(), ltr.help.left(), 1.0f);
    EXPECT_LT(rtl.hint.left(), rtl.card.left());
}

}  // namespace
}  // namespace khv::game

namespace khv::game {
namespace {

// Every text of the footer fits its place in every language: the cat's name line, each ability status
// within two lines, each tutorial hint within three, and the footer keeps its height.
TEST(RoundLayout, FooterTextsFitInEveryLanguage) {
    std::string error;
    ASSERT_TRUE(platform::TextServer::singleton().load_fonts(&error)) << error;
    const std::vector<std::string> hints = {
        "Выстрел получился! Чем сильнее натяжение, тем дальше полёт.",
        "Шаг 2/2. Потяни назад, наведи точки на собаку и отпусти.",
        "Шаг 1/2. Возьми кошку у рогатки мышью или пальцем.",
        "Приём сработал! У каждого кота своя способность.",
        std::string(GameHUD::ABILITY_STEP),
        "Приём доступен до удара. Попробуй со следующим котом.",
        "Шаг 1/2. Запусти кота в сторону собаки.",
        "Шаг 2/2. Укрытие открыто! Теперь попади в собаку.",
        "Шаг 1/2. Разрушь будку: пока она цела, собака защищена.",
        "",  // the default hint of a sandbox round before a shot
    };
    const AbilityState states[] = {AbilityState::BEFORE_LAUNCH, AbilityState::READY,
                                   AbilityState::USED,          AbilityState::CONTACTED,
                                   AbilityState::AUTOMATIC,     AbilityState::WAITING};
    for (const std::string_view locale : GameLocalization::SUPPORTED_LOCALES) {
        SCOPED_TRACE(std::string(locale));
        platform::testing::UiFixture ui;
        GameLocalization::apply_locale(locale);
        auto* hud = ui.tree.root()->add_child(std::make_unique<GameHUD>());
        for (const bool touch : {false, true}) {
            hud->set_touch_ui(touch);
            for (const CharacterDefinition& cat : CharacterCatalog::CATS()) {
                hud->set_loadout(cat, CharacterCatalog::DOGS().front());
                hud->update_status("", 3, 2, false);
                for (const AbilityState state : states) {
                    hud->set_ability_state(state);
                    ui.gui().update_layout();
                    EXPECT_FALSE(hud->now_label()->is_truncated())
                        << cat.id << ": " << hud->now_label()->text();
                    EXPECT_FALSE(hud->status_label()->is_truncated()) << hud->status_label()->text();
                    EXPECT_LE(hud->footer()->size().y, GameHUD::FOOTER_HEIGHT + 0.5f) << cat.id;
                }
                EXPECT_LE(hud->cat_card()->size().x, 640.0f)
                    << cat.id << ": " << hud->ability_button()->text();
                // The header ends above the top of the editor's build area (world y 100 at home).
                EXPECT_LE(hud->header_card()->global_rect().bottom(), 100.0f);
            }
            for (const std::string& hint : hints) {
                hud->set_tutorial_hint(hint);
                ui.gui().update_layout();
                EXPECT_FALSE(hud->hint_label()->is_truncated()) << hud->hint_label()->text();
                EXPECT_LE(hud->footer()->size().y, GameHUD::FOOTER_HEIGHT + 0.5f)
                    << hud->hint_label()->text();
            }
        }
    }
}

}  // namespace
}  // namespace khv::game
