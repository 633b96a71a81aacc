/*
 * Drives the campaign menu through a running UI tree and checks what a player would see and reach:
 * texts, locks, pages, back handling, layout, animation and language. A test sets up the fixture's
 * profile, and a locale or screen size if needed, before open() puts a menu into the tree; it then
 * sends taps, keys and pointer moves or calls the menu directly, and reads the controls back.
 * Frames must run between a change and its check, since layout and animation advance with them.
 * The platform settings, the viewport and the translation server are shared beyond one menu, so a
 * test's changes to them can outlast it.
 */
#include "game/ui/campaign_menu.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/game_localization.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/menu_backdrop.h"
#include "game/ui/reward_collection.h"
#include "game/ui/sound_controls.h"
#include "game/ui/touch_option_button.h"
#include "platform/app/platform_info.h"
#include "platform/render/viewport.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// Unicode's left-to-right isolate and its closing mark. Text between them is ordered on its own,
// whatever the direction of the sentence around it.
constexpr std::string_view LRI = "\u2066";
constexpr std::string_view PDI = "\u2069";

// Levels are counted from 0 in this code, while the texts on screen count from 1.
std::string level_id(int i) { return std::string(CampaignCatalog::IDS[static_cast<size_t>(i)]); }
std::string title_of(int i) { return tr(CampaignCatalog::LEVELS()[static_cast<size_t>(i)].title); }
// Gives a point in global coordinates, as the taps and pointer moves need. It is only as good as
// the last layout, so run a frame after a change before asking.
Vec2 centre_of(const Control* control) {
    return control->global_rect().position + control->global_rect().size * 0.5f;
}

// A menu over a profile in a running tree at the design size; the platform's back setting comes back
// afterwards.
class CampaignMenuTest : public ::testing::Test {
protected:
    // The back setting belongs to the one main PlatformInfo, not to the menu, so it is saved here
    // before a test can change it.
    void SetUp() override { _quit_on_back = PlatformInfo::main().quit_on_go_back(); }
    void TearDown() override {
        // The menu holds a pointer to the fixture's profile, so it has to go while the profile
        // still exists. remove_child hands over ownership and reset() destroys the menu at once.
        if (menu != nullptr) ui.tree.root()->remove_child(menu).reset();
        Viewport::of(ui.tree).set_screen_size(Viewport::DEFAULT_SIZE);
        // Comes after the menu is gone, because a menu that handles native back writes this
        // setting itself when it leaves the tree.
        PlatformInfo::main().set_quit_on_go_back(_quit_on_back);
    }
    // The profile and the back option are set before add_child, since a menu that handles native
    // back takes over the platform setting on entering the tree. Two frames then let the layout
    // settle, so that rects can be used for taps.
    CampaignMenu* open(bool native_back = false) {
        auto made = std::make_unique<CampaignMenu>();
        made->profile = &profile;
        made->handles_native_back = native_back;
        menu = ui.tree.root()->add_child(std::move(made));
        ui.frames(2);
        return menu;
    }
    // Needed after the profile or the locale is replaced, so that texts and locks are built from
    // the new state. The new menu never handles native back, as open() is called with its default.
    void rebuild() {
        if (menu != nullptr) ui.tree.root()->remove_child(menu).reset();
        menu = nullptr;
        open();
    }
    // Writes the result straight into the profile instead of calling record_win, so no reward is
    // granted by this step.
    void win(int level, int stars, int shots) { profile.results[level_id(level)] = {stars, shots}; }

    UiFixture ui;
    PlayerProfile profile{""};
    CampaignMenu* menu = nullptr;

private:
    bool _quit_on_back = true;
};

TEST_F(CampaignMenuTest, ContinueLevelAndItsTextsFollowTheProfile) {
    struct Case {
        std::string name;
        std::vector<std::pair<int, int>> wins;  // level, stars
        int continue_index;
        bool completed;
        std::string button;
    };
    std::vector<std::pair<int, int>> all;
    // Stars cycle through 1, 2 and 3, which shows that a completed campaign needs a star on each
    // level and not the full 60.
    for (int i = 0; i < 20; ++i) all.push_back({i, 1 + i % 3});
    // The menu continues at the first level without a result, not after the latest win: with
    // levels 0 and 2 won it offers 1, and with only level 5 won it offers 0. That last case still
    // reads as continuing, because some result exists. With nothing left to win it returns to
    // level 0.
    const std::vector<Case> cases = {
        {"a fresh profile", {}, 0, false, "Играть  ›"},
        {"after a first win", {{0, 2}}, 1, false, "Продолжить  ›"},
        {"a skipped level", {{0, 3}, {2, 1}}, 1, false, "Продолжить  ›"},
        {"a later level won first", {{5, 2}}, 0, false, "Продолжить  ›"},
        {"every level with stars", all, 0, true, "Переиграть  ›"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the address that the menus keep stays valid.
        profile = PlayerProfile("");
        for (const auto& [level, stars] : c.wins) win(level, stars, 3);
        rebuild();
        EXPECT_EQ(menu->continue_index(), c.continue_index);
        EXPECT_EQ(menu->is_completed(), c.completed);
        EXPECT_EQ(menu->continue_button()->text(), c.button);
        EXPECT_EQ(menu->play_button()->text(), c.button);
        const std::string line = c.completed ? "Все 20 уровней пройдены — собери 60 звёзд!"
                                             : "Уровень " + std::to_string(c.continue_index + 1) + " · " +
                                                   title_of(c.continue_index);
        EXPECT_EQ(menu->next_level_line()->text(), line);
        // The level that continue opens carries the next-level mark, and only it.
        for (int i = 0; i < 20; ++i) {
            const bool marked = menu->level_top_lines()[static_cast<size_t>(i)]->text().find(
                                    "ТВОЙ СЛЕДУЮЩИЙ") != std::string::npos;
            // The mark also stays on level 0 when the whole campaign is completed, since that is
            // where a replay starts.
            EXPECT_EQ(marked, i == c.continue_index) << "level " << i + 1;
        }
        std::vector<int> asked;
        menu->level_requested.connect(menu, [&asked](int i) { asked.push_back(i); });
        ui.tap(centre_of(menu->continue_button()));
        EXPECT_EQ(asked, std::vector<int>{c.continue_index});
    }
}

TEST_F(CampaignMenuTest, LevelCardsShowLocksRecordsAndTheirStartButtons) {
    // Two stars in three shots on the first level: this one win opens the second card and leaves
    // the other eighteen locked.
    win(0, 2, 3);
    open();
    const auto& buttons = menu->level_buttons();
    ASSERT_EQ(buttons.size(), 20u);
    ASSERT_EQ(menu->chapter_panels().size(), 8u);
    EXPECT_EQ(buttons[0]->text(), "Переиграть  ›");
    EXPECT_FALSE(buttons[0]->is_disabled());
    EXPECT_EQ(menu->level_star_lines()[0]->text(), "★★☆  ·  Рекорд: 3 выстр.");
    EXPECT_EQ(buttons[1]->text(), "На уровень  ›");
    EXPECT_FALSE(buttons[1]->is_disabled());
    // A level without a result shows its par, the number of shots for three stars, where a won one
    // shows the record.
    const int par = CampaignCatalog::LEVELS()[1].par_shots;
    EXPECT_EQ(menu->level_star_lines()[1]->text(), "☆☆☆  ·  3★ за " + std::to_string(par) + " выстр.");
    EXPECT_EQ(menu->level_top_lines()[1]->text(), "УРОВЕНЬ 02  ·  ТВОЙ СЛЕДУЮЩИЙ");
    EXPECT_EQ(menu->level_top_lines()[0]->text(), "УРОВЕНЬ 01");
    // A locked card names the level before it. Counted from 1, that number equals the card's own
    // index: buttons[2] is level 3 and asks for level 2.
    for (size_t i = 2; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), "Пройди уровень " + std::to_string(i)) << i;
        EXPECT_TRUE(buttons[i]->is_disabled()) << i;
        EXPECT_EQ(buttons[i]->style(), CampaignMenuButton::Style::SECONDARY) << i;
        EXPECT_EQ(buttons[i]->tooltip_text(), tr(CampaignCatalog::NOTES[i]));
        EXPECT_TRUE(menu->rating_buttons()[i]->is_disabled()) << i;
    }
    EXPECT_EQ(menu->rating_rows()[0]->text(),
              "01   " + title_of(0) + "     ·     ★★☆     ·     Рекорд: 3 выстр.");
    EXPECT_EQ(menu->rating_rows()[4]->text(), "05   " + title_of(4) + "     ·     ☆☆☆     ·     Не пройден");
    // The fractions are wrapped in isolates even in Russian, so the expected text must contain the
    // invisible marks too.
    EXPECT_EQ(menu->rating_summary()->text(), "★  " + std::string(LRI) + "2 / 60" + std::string(PDI) +
                                                  "     ·     Уровней пройдено: " + std::string(LRI) +
                                                  "1 / 20" + std::string(PDI));

    // Through the real controls: the second card's button asks for level index 1; a locked one asks nothing.
    menu->show_page("campaign");
    // The cards are on a page that was hidden until now, so frames have to pass before their
    // positions are read.
    ui.frames(2);
    std::vector<int> asked;
    menu->level_requested.connect(menu, [&asked](int i) { asked.push_back(i); });
    ui.tap(centre_of(buttons[1]));
    ui.tap(centre_of(buttons[2]));
    EXPECT_EQ(asked, std::vector<int>{1});
}

TEST_F(CampaignMenuTest, ShowPageShowsOnePageAndIgnoresUnknownIds) {
    open();
    struct Case {
        std::string page;
        std::string title;
    };
    // The menu opens on home, so home is put last here: that way it too is reached by a change
    // from another page.
    const std::vector<Case> cases = {{"campaign", "КАМПАНИЯ  /  ТРИ МИРА"},
                                     {"rating", "РЕЙТИНГ  /  ЛИЧНЫЕ РЕКОРДЫ"},
                                     {"rewards", "Коллекция наград"},
                                     {"home", "БОЛЬШОЕ ПРИКЛЮЧЕНИЕ В МАЛЕНЬКОМ ДВОРЕ"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        menu->show_page(c.page);
        ui.frames(1);
        EXPECT_EQ(menu->page(), c.page);
        for (std::string_view other : CampaignMenu::PAGES)
            EXPECT_EQ(menu->page_control(other)->is_visible(), other == c.page) << other;
        const bool home = c.page == "home";
        EXPECT_EQ(menu->back_button()->is_visible(), !home);
        EXPECT_EQ(menu->backdrop()->showcase_visible(), home);
        EXPECT_EQ(menu->page_title()->text(), c.title);
        // Focus goes to a control that is visible on the page: continue on home, where the back
        // button is hidden, and back on the others.
        EXPECT_TRUE(home ? menu->continue_button()->has_focus() : menu->back_button()->has_focus());
        // The page fades in from transparent, and is opaque once the fade is over.
        EXPECT_LT(menu->page_control(c.page)->modulate().a, 0.5f);
        // Turns the fade's length into frames at 60 a second, rounded up, with two to spare.
        ui.frames(static_cast<int>(std::ceil(CampaignMenu::PAGE_FADE_SECONDS * 60)) + 2);
        EXPECT_FLOAT_EQ(menu->page_control(c.page)->modulate().a, 1.0f);
    }
    menu->show_page("rating");
    // Page ids are matched exactly, so "Home" is as unknown as an empty id, and the current page
    // stays.
    for (std::string_view unknown : {"settings", "", "Home"}) {
        menu->show_page(unknown);
        EXPECT_EQ(menu->page(), "rating") << unknown;
        EXPECT_TRUE(menu->page_control("rating")->is_visible());
    }
}

TEST_F(CampaignMenuTest, NavigationButtonsAndEscapeMoveBetweenPages) {
    open();
    ui.tap(centre_of(menu->rating_button()));
    EXPECT_EQ(menu->page(), "rating");
    // key() tells whether the menu used the key. Off home, Escape acts like the back button; on
    // home it is left for others to handle.
    EXPECT_TRUE(ui.key(Key::ESCAPE)) << "Escape off the home page is consumed";
    EXPECT_EQ(menu->page(), "home");
    EXPECT_FALSE(ui.key(Key::ESCAPE)) << "on home the menu leaves Escape alone";
    EXPECT_EQ(menu->page(), "home");
    // Each page change is followed by a frame before the next control is located and tapped.
    ui.frames(1);
    ui.tap(centre_of(menu->campaign_button()));
    EXPECT_EQ(menu->page(), "campaign");
    ui.frames(1);
    ui.tap(centre_of(menu->back_button()));
    EXPECT_EQ(menu->page(), "home");
    ui.frames(1);
    ui.tap(centre_of(menu->rewards_button()));
    EXPECT_EQ(menu->page(), "rewards");

    // The other two leave the menu: they only ask.
    menu->show_page("home");
    ui.frames(1);
    // Counters rather than flags, so a request sent twice by one tap would fail too.
    int editor = 0, sandbox = 0;
    menu->editor_requested.connect(menu, [&editor] { ++editor; });
    menu->sandbox_requested.connect(menu, [&sandbox] { ++sandbox; });
    ui.tap(centre_of(menu->editor_button()));
    ui.tap(centre_of(menu->sandbox_button()));
    EXPECT_EQ(editor, 1);
    EXPECT_EQ(sandbox, 1);
    EXPECT_EQ(menu->page(), "home");
}

TEST_F(CampaignMenuTest, NativeBackClosesAWindowThenGoesHomeThenQuitsAsThePlatformWould) {
    // Must be set before the menu enters the tree: the menu remembers this value, switches the
    // setting off to receive the requests itself, and uses the remembered value to decide about
    // quitting.
    PlatformInfo::main().set_quit_on_go_back(true);
    open(true);
    EXPECT_FALSE(PlatformInfo::main().quit_on_go_back()) << "the menu routes back while it is in the tree";
    menu->show_page("campaign");
    menu->sound_controls()->open_settings();
    ASSERT_TRUE(menu->is_window_open());
    // Each request does one step only: the first closes the window, the second goes home, and the
    // third quits.
    PlatformInfo::main().deliver_go_back_request(ui.tree);
    EXPECT_FALSE(menu->is_window_open());
    EXPECT_EQ(menu->page(), "campaign") << "closing the dialog was all";
    PlatformInfo::main().deliver_go_back_request(ui.tree);
    EXPECT_EQ(menu->page(), "home");
    EXPECT_FALSE(ui.tree.quit_requested());
    PlatformInfo::main().deliver_go_back_request(ui.tree);
    EXPECT_TRUE(ui.tree.quit_requested());
    ui.tree.root()->remove_child(menu).reset();
    // Keeps TearDown from removing the same menu a second time.
    menu = nullptr;
    EXPECT_TRUE(PlatformInfo::main().quit_on_go_back()) << "put back on leaving";
}

TEST_F(CampaignMenuTest, NativeBackOnHomeStaysWhenThePlatformWouldNotQuit) {
    PlatformInfo::main().set_quit_on_go_back(false);
    open(true);
    // The menu is already on home with no window open, so the only step left would be to quit, and
    // the remembered setting forbids that.
    PlatformInfo::main().deliver_go_back_request(ui.tree);
    EXPECT_FALSE(ui.tree.quit_requested());
    EXPECT_EQ(menu->page(), "home");
}

TEST_F(CampaignMenuTest, WideMeansAtLeastOnePointSixTimesTheHeight) {
    EXPECT_TRUE(CampaignMenu::is_wide({1600, 1000}));
    // 1280 / 800 is exactly 1.6 and still counts as wide; one unit less gives 1.59875 and does
    // not.
    EXPECT_TRUE(CampaignMenu::is_wide({1280, 800}));
    EXPECT_FALSE(CampaignMenu::is_wide({1279, 800}));
    EXPECT_FALSE(CampaignMenu::is_wide({1280, 960}));
    struct Case {
        Vec2 screen;
        int chapter_columns;
        int card_columns;
    };
    open();
    menu->show_page("campaign");
    // A wide screen puts chapters in two columns with one card column in each; a narrow one stacks
    // the chapters and sets their cards two abreast. The third size is wide again, so the same
    // menu has to switch back as well.
    for (const Case& c : {Case{{1280, 800}, 2, 1}, Case{{1280, 960}, 1, 2}, Case{{1280, 720}, 2, 1}}) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        Viewport::of(ui.tree).set_screen_size(c.screen);
        ui.frames(2);
        ASSERT_EQ(menu->size(), c.screen);
        EXPECT_EQ(menu->chapter_grid()->columns(), c.chapter_columns);
        // The cast gives null if the node is no GridContainer, and the fatal check below stops the
        // test before it is used.
        auto* cards =
            dynamic_cast<GridContainer*>(menu->chapter_panels()[0]->find_child("Body")->find_child("Cards"));
        ASSERT_NE(cards, nullptr);
        EXPECT_EQ(cards->columns(), c.card_columns);
        // Holds for both arrangements, so neither column count may squeeze a card below its
        // minimum.
        for (PanelContainer* card : menu->level_cards())
            EXPECT_GE(card->size().x, CampaignMenu::LEVEL_CARD_MIN_WIDTH) << card->name();
    }
}

TEST_F(CampaignMenuTest, SafeMarginsGrowByTheDisplaysInsetsOnMobileOnly) {
    struct Case {
        std::string name;
        Vec2 view, screen;
        Rect2 safe;
        bool mobile;
        Rect2 margins;  // left, top, right, bottom
    };
    // Insets are measured in screen pixels, scaled to the view and added to the base margins of
    // 38, 20, 38 and 22. For the notch the scale is 1280 / 2560 = 0.5: the left is 38 + 101 * 0.5
    // = 88.5, and the right inset of 2560 - 101 - 2400 = 59 gives 67.5. The fractions are dropped,
    // leaving 88 and 67. An empty safe area means no insets, not a screen that is unsafe all over.
    const std::vector<Case> cases = {
        {"desktop", {1280, 720}, {2560, 1440}, {{100, 0}, {2360, 1440}}, false, {{38, 20}, {38, 22}}},
        {"phone with a notch",
         {1280, 720},
         {2560, 1440},
         {{101, 30}, {2400, 1380}},
         true,
         {{88, 35}, {67, 37}}},
        {"phone without insets",
         {1280, 720},
         {2560, 1440},
         {{0, 0}, {2560, 1440}},
         true,
         {{38, 20}, {38, 22}}},
        {"no safe area", {1280, 720}, {2560, 1440}, {{0, 0}, {0, 0}}, true, {{38, 20}, {38, 22}}},
    };
    for (const Case& c : cases) {
        const Rect2 m = CampaignMenu::safe_margins(c.view, c.screen, c.safe, c.mobile);
        EXPECT_EQ(m.position, c.margins.position) << c.name;
        EXPECT_EQ(m.size, c.margins.size) << c.name;
    }
}

TEST_F(CampaignMenuTest, HomeCardAndWordmarkFollowThePageAndTheEntrance) {
    // The card grows far more slowly than the page: its share falls from almost half at 800 to 22
    // percent at 2000.
    EXPECT_FLOAT_EQ(CampaignMenu::home_card_width(800), 390.0f);
    EXPECT_FLOAT_EQ(CampaignMenu::home_card_width(1200), 420.0f);
    EXPECT_FLOAT_EQ(CampaignMenu::home_card_width(2000), 440.0f);
    EXPECT_EQ(CampaignMenu::wordmark_font_size(300), 70);
    EXPECT_EQ(CampaignMenu::wordmark_font_size(555), 77);
    EXPECT_EQ(CampaignMenu::wordmark_font_size(900), 86);

    open();
    Control* page = menu->page_control("home");
    // The rects taken here, before the entrance starts, are the resting places that the drop is
    // measured from.
    const Rect2 card = menu->home_card()->rect();
    EXPECT_FLOAT_EQ(card.size.x, CampaignMenu::home_card_width(page->size().x));
    EXPECT_FLOAT_EQ(card.position.x + card.size.x, page->size().x - 12.0f);
    // The card takes 34 percent of the free height above it but keeps at least 8 from the top: 100
    // free gives 34, while 20 would give 6.8 and becomes 8.
    EXPECT_FLOAT_EQ(card.position.y, std::max(8.0f, 0.34f * (page->size().y - card.size.y)));
    // The title gets what the card leaves, less a gap of 90, and the bottom line may run 38
    // further.
    EXPECT_FLOAT_EQ(menu->title_block()->size().x, page->size().x - card.size.x - 90.0f);
    EXPECT_FLOAT_EQ(menu->bottom_line()->size().x, menu->title_block()->size().x + 38.0f);
    const float title_top = menu->title_block()->position().y;

    menu->prepare_startup_entrance();
    EXPECT_DOUBLE_EQ(menu->startup_progress(), 0.0);
    EXPECT_FLOAT_EQ(menu->content()->modulate().a, 0.0f);
    EXPECT_FLOAT_EQ(menu->backdrop()->modulate().a, 1.0f) << "the backdrop is never faded";
    EXPECT_FLOAT_EQ(menu->home_card()->position().y, card.position.y + CampaignMenu::ENTRANCE_DROP);
    EXPECT_FLOAT_EQ(menu->title_block()->position().y, title_top + CampaignMenu::ENTRANCE_DROP);
    menu->set_startup_progress(0.6);
    // Opacity starts only at 0.2 of the progress and follows a smooth curve, so 0.6 is halfway
    // through it. The drop is linear over the whole entrance: at 0.6, four tenths of it remain.
    EXPECT_FLOAT_EQ(menu->content()->modulate().a, smooth_step(0.2f, 1.0f, 0.6f));
    EXPECT_FLOAT_EQ(menu->home_card()->position().y, card.position.y + 0.4f * CampaignMenu::ENTRANCE_DROP);
    // Progress is clamped, so an overshoot ends exactly at rest and does not lift the card above
    // its place.
    menu->set_startup_progress(3.0);
    EXPECT_DOUBLE_EQ(menu->startup_progress(), 1.0);
    EXPECT_FLOAT_EQ(menu->content()->modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(menu->home_card()->position().y, card.position.y);
}

TEST_F(CampaignMenuTest, ALongTitleShrinksTheWordmarkToItsBlock) {
    TranslationServer::singleton().set_locale("de");
    open();
    EXPECT_LE(menu->wordmark()->minimum_size().x, menu->title_block()->size().x);
    // Strictly smaller than the size the width alone would give, which proves that the text was
    // shrunk and did not simply fit.
    EXPECT_LT(menu->wordmark()->theme_font_size(),
              CampaignMenu::wordmark_font_size(menu->title_block()->size().x));
}

TEST_F(CampaignMenuTest, OnAPhoneTheHomeCardStaysOnScreenAndTheTitleClearOfTheHeroes) {
    // Urdu's tall lines make the card taller than a phone's page; its last button must stay reachable.
    Viewport::of(ui.tree).set_screen_size({640, 360});
    for (const char* locale : {"ru", "de", "ur", "ar", "hi"}) {
        SCOPED_TRACE(locale);
        // The locale is set before the rebuild, so the card is built and measured with that
        // language's texts.
        TranslationServer::singleton().set_locale(locale);
        rebuild();
        ui.frames(1);
        const Rect2 page = menu->page_control("home")->global_rect();
        const Rect2 card = menu->home_card()->global_rect();
        EXPECT_GE(card.position.y, page.position.y);
        // The small allowance covers rounding in the float sums.
        EXPECT_LE(card.position.y + card.size.y, page.position.y + page.size.y + 0.01f);
        EXPECT_FLOAT_EQ(card.position.x + card.size.x, page.position.x + page.size.x - 12.0f)
            << "the card keeps to the right edge";
        // The sandbox button, the card's last, is hit where it is drawn.
        auto* sandbox = dynamic_cast<Control*>(menu->find_child("Sandbox", true));
        ASSERT_NE(sandbox, nullptr);
        const Vec2 centre = centre_of(sandbox);
        EXPECT_LT(centre.y, page.position.y + page.size.y);
        // Asks the same hit test that input goes through, so a button that is drawn in view but
        // covered or hit elsewhere would fail.
        EXPECT_EQ(ui.gui().control_at(centre), sandbox);
        // The title block stays above the heroes' heads.
        const float heads = menu->backdrop()->global_transform().xform({0, menu->backdrop()->heroes_top()}).y;
        const Rect2 title = menu->title_block()->global_rect();
        EXPECT_LE(title.position.y + title.size.y, heads + 0.01f);
    }
    // The translation server is a singleton, so its locale outlives the menus built here.
    TranslationServer::singleton().set_locale("ru");
}

TEST_F(CampaignMenuTest, EnabledButtonsScaleWithThePointerAndDisabledOnesStayStill) {
    open();
    CampaignMenuButton* button = menu->continue_button();
    const Vec2 at = centre_of(button);
    // Enough frames, at 60 a second, for one scale animation to finish, plus one to spare.
    const int settle = static_cast<int>(std::ceil(CampaignMenuButton::SCALE_SECONDS * 60)) + 1;
    ui.move(at, false);
    ui.frames(2);
    // After two frames the scale must lie strictly between the ends, which a jump to the final
    // value would not pass.
    EXPECT_GT(button->scale().x, 1.0f);
    EXPECT_LT(button->scale().x, CampaignMenuButton::HOVER_SCALE) << "eased, not jumped";
    ui.frames(settle);
    EXPECT_FLOAT_EQ(button->scale().x, CampaignMenuButton::HOVER_SCALE);
    EXPECT_EQ(button->pivot_offset(), button->size() * 0.5f) << "about its centre";
    ui.click(at, true);
    ui.frames(settle);
    EXPECT_FLOAT_EQ(button->scale().x, CampaignMenuButton::HELD_SCALE);
    // A release part-way through takes over from where the held animation got to.
    ui.click(at, false);
    ui.frames(settle);
    // A release leads back to plain size and not to HOVER_SCALE, even though the pointer is still
    // over the button.
    EXPECT_FLOAT_EQ(button->scale().x, 1.0f);
    ui.move(at + Vec2{0, 400}, false);
    ui.frames(settle);
    EXPECT_FLOAT_EQ(button->scale().x, 1.0f);

    // This button never joins a tree, so its signals are emitted by hand. A disabled one must
    // neither take a new target nor start processing frames.
    CampaignMenuButton locked("Пройди уровень 1");
    locked.set_disabled(true);
    locked.mouse_entered.emit();
    locked.button_down.emit();
    EXPECT_FLOAT_EQ(locked.target_scale(), 1.0f);
    EXPECT_FALSE(locked.is_processing());
}

TEST_F(CampaignMenuTest, PointerEventsReachTheHeroesOnlyOnHomeWhileNoWindowIsOpen) {
    open();
    MenuBackdrop* backdrop = menu->backdrop();
    // A function and not a stored point: the cat's transform is read afresh for each event, so the
    // pointer follows wherever the cat is by then.
    const auto cat_point = [&] {
        return backdrop->global_transform().xform(backdrop->get_hero_transform(true).origin);
    };
    ASSERT_EQ(backdrop->hero_at_position(cat_point()), MenuBackdrop::CAT);

    // Opening a window ends a running reaction at once; while it is open the heroes are out of reach.
    ui.click(cat_point(), true);
    ui.click(cat_point(), false);
    // A reaction time of zero or more means the reaction is running; a negative one means there is
    // none.
    ASSERT_GE(backdrop->reaction_time(MenuBackdrop::CAT), 0.0);
    menu->sound_controls()->open_settings();
    EXPECT_LT(backdrop->reaction_time(MenuBackdrop::CAT), 0.0);
    ui.click(cat_point(), true);
    // -1 stands for no hero: the press never reached the cat, so the release that follows cannot
    // start a reaction either.
    EXPECT_EQ(backdrop->pressed_hero(), -1);
    ui.click(cat_point(), false);
    EXPECT_LT(backdrop->reaction_time(MenuBackdrop::CAT), 0.0);
    menu->sound_controls()->dialog()->close();
    ui.frames(1);

    // Lets a whole reaction's length go by, so the running reaction checked below can only come
    // from the next tap.
    ui.frames(static_cast<int>(MenuBackdrop::REACTION_DURATION * 60) + 2);
    EXPECT_TRUE(ui.click(cat_point(), true)) << "a press on the cat is the backdrop's";
    EXPECT_TRUE(ui.click(cat_point(), false));
    EXPECT_GE(backdrop->reaction_time(MenuBackdrop::CAT), 0.0) << "the tap started the cat's reaction";

    menu->show_page("rating");
    ui.frames(1);
    EXPECT_FALSE(backdrop->showcase_visible());
    // The cat's position can still be computed on this page, but a press there must not reach it.
    ui.click(cat_point(), true);
    EXPECT_EQ(backdrop->pressed_hero(), -1);
    ui.click(cat_point(), false);
}

TEST_F(CampaignMenuTest, TheLanguagePickerListsEveryLanguageAndAsksForTheChosenOne) {
    TranslationServer::singleton().set_locale("de");
    open();
    TouchOptionButton* picker = menu->language_picker();
    ASSERT_EQ(picker->item_count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(picker->item_text(i), GameLocalization::LANGUAGE_NAMES[static_cast<size_t>(i)]);
    // The picker starts on the language in use, not on the first item.
    EXPECT_EQ(picker->selected(), GameLocalization::locale_index("de"));
    EXPECT_EQ(picker->tooltip_text(), tr("Язык / Language"));
    // Pinned for the picker itself, whichever way the chosen language runs.
    EXPECT_EQ(picker->layout_direction(), LayoutDirection::LTR);
    std::vector<std::string> asked;
    menu->language_requested.connect(menu, [&asked](const std::string& l) { asked.push_back(l); });
    picker->grab_focus();
    // One press of Down on the focused picker chooses the next item at once, and ja follows de in
    // the list.
    ui.key(Key::DOWN);
    EXPECT_EQ(asked, std::vector<std::string>{"ja"});
}

TEST_F(CampaignMenuTest, BuildingGrantsEarnedRewardsAndCountsThemWithIsolatedFractions) {
    win(0, 3, 1);
    // Guards the test's premise: the win above wrote a result only, so rewards found later must
    // have been granted while the menu was built.
    ASSERT_TRUE(profile.rewards.empty());
    open();
    EXPECT_TRUE(profile.has_reward("first_win")) << "granted before anything is counted";
    EXPECT_TRUE(profile.has_reward("three_stars"));
    EXPECT_TRUE(profile.has_reward("one_shot"));
    const std::string held = std::to_string(profile.rewards.size());
    // Three stars in one shot earn three rewards, so the button and the collection's summary must
    // both read 3 of 15.
    EXPECT_EQ(menu->rewards_button()->text(),
              "Награды: " + std::string(LRI) + held + " / 15" + std::string(PDI));
    EXPECT_EQ(menu->star_total()->text(), "★  3 / 60");
    EXPECT_EQ(menu->star_total()->tooltip_text(), "Звёзды кампании");
    EXPECT_EQ(menu->reward_collection()->summary()->text(),
              "Награды: " + std::string(LRI) + held + " / 15" + std::string(PDI));
}

TEST_F(CampaignMenuTest, FractionsKeepTheirOrderInRightToLeftLanguages) {
    // One star in four shots each: seven stars stay short of star_collector's twelve and no shot
    // or perfect reward is earned, which helps keep the count to one digit.
    for (int i = 0; i < 7; ++i) win(i, 1, 4);
    TranslationServer::singleton().set_locale("ar");
    open();
    const std::string text = menu->rewards_button()->text();
    ASSERT_NE(text.find(LRI), std::string::npos) << text;
    TextStyle style;
    style.size = 20;
    const auto layout = TextServer::singleton().layout(text, style);
    // The glyph of the count (a single digit) stands left of the total's digits.
    const size_t count_at = text.find(LRI) + LRI.size();
    const size_t total_at = text.find(" / ", count_at) + 3;
    // -1 stays if no glyph has the wanted offset, and the checks after the loop then fail instead
    // of comparing nothing.
    float count_x = -1, total_x = -1;
    for (const auto& g : layout->glyphs) {
        if (g.source == count_at) count_x = g.origin.x;
        if (g.source == total_at) total_x = g.origin.x;
    }
    ASSERT_GE(count_x, 0.0f);
    ASSERT_GE(total_x, 0.0f);
    // Without the isolate, right-to-left ordering would swap the numbers around the slash, so 4 /
    // 15 would read as 15 / 4.
    EXPECT_LT(count_x, total_x);
}

TEST_F(CampaignMenuTest, WithoutAProfileTheMenuUsesADefaultOneOfItsOwn) {
    // Built by hand because open() always passes a profile. It is still stored in menu, so
    // TearDown removes it.
    auto made = std::make_unique<CampaignMenu>();
    menu = ui.tree.root()->add_child(std::move(made));
    ui.frames(1);
    // The menu's own profile has an empty path and no results, so it starts at the first level
    // like any new player.
    EXPECT_TRUE(menu->current_profile().path.empty());
    EXPECT_EQ(menu->continue_index(), 0);
    EXPECT_EQ(menu->continue_button()->text(), "Играть  ›");
}

}  // namespace
}  // namespace khv::game
