/*
 * Drives the hero selection menu by taps, keys and direct calls, and checks its pages, cards,
 * chosen pair, signals and layout. The Roster helper builds a menu with a given cat and dog, and
 * records the pairs sent by selection_changed and play_requested. Browsing, by page or by tab, is
 * kept apart from choosing: only a choice may add to the recorded changes. The margin test calls a
 * static function with no menu at all, and the layout test builds a new menu for each language and
 * species.
 */
#include "game/ui/roster_menu.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/ui/hero_card.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// The roster as the shell opens it: the selection given before it enters the tree, then laid out in a
// 1280 x 720 view and driven by taps and keys.
struct Roster {
    UiFixture ui;
    RosterMenu* menu = nullptr;
    // One entry per emission, cat id first, so the tests can check how often a signal fired as
    // well as what it carried.
    std::vector<std::pair<std::string, std::string>> changes;
    std::vector<std::pair<std::string, std::string>> plays;

    explicit Roster(const char* cat = "classic", const char* dog = "scout", std::string_view locale = {}) {
        // Applied before the menu is built, so its texts are in that language from the start. An
        // empty locale leaves the current one alone.
        if (!locale.empty()) GameLocalization::apply_locale(locale);
        auto created = std::make_unique<RosterMenu>();
        created->set_selection(cat, dog);
        menu = ui.tree.root()->add_child(std::move(created));
        // Both slots capture this, so a Roster has to stay where it was built.
        menu->selection_changed.connect(
            [this](const std::string& c, const std::string& d) { changes.emplace_back(c, d); });
        menu->play_requested.connect(
            [this](const std::string& c, const std::string& d) { plays.emplace_back(c, d); });
        ui.frames(2);
    }
    void tap(Control* control) {
        // A null control fails the test but leaves only this helper; the caller goes on with its
        // next line.
        ASSERT_NE(control, nullptr);
        // The frame before the tap settles pending layout, so the centre is taken from where the
        // control stands now.
        ui.frames();
        ui.tap(control->global_rect().center());
        ui.frames();
    }
    std::vector<std::string> shown_ids() const {
        std::vector<std::string> ids;
        // card_buttons holds just the cards on show: the last page of cats gives one id here,
        // while card_slots still gives three.
        for (HeroCard* card : menu->card_buttons) ids.push_back(card->character_id());
        return ids;
    }
    std::string status(size_t card) const { return menu->card_status_labels().at(card)->text(); }
};

TEST(RosterMenu, CatsFillFourPagesWithTheTenthAloneOnTheLast) {
    Roster r;
    struct Page {
        int index;
        const char* line;
        std::vector<std::string> ids;
        bool previous_disabled, next_disabled;
    };
    // Ten cats at three a page make four pages. Page index 3 starts at cat 3 x 3 + 1 = 10, and a
    // lone card is written "10", not "10–10". Indexes out of range are clamped: 9 shows page 3 and
    // -5 shows page 0.
    const std::vector<Page> pages = {
        {0, "1–3 из 10  ·  1 / 4", {"classic", "bomb", "zigzag"}, true, false},
        {1, "4–6 из 10  ·  2 / 4", {"splitter", "heavy", "wind"}, false, false},
        {3, "10 из 10  ·  4 / 4", {"homing"}, false, true},
        {9, "10 из 10  ·  4 / 4", {"homing"}, false, true},
        {-5, "1–3 из 10  ·  1 / 4", {"classic", "bomb", "zigzag"}, true, false},
    };
    for (const Page& p : pages) {
        r.menu->show_page(p.index);
        r.ui.frames();
        EXPECT_EQ(r.menu->page_count, 4) << p.index;
        EXPECT_EQ(r.menu->page_label->text(), p.line) << p.index;
        EXPECT_EQ(r.shown_ids(), p.ids) << p.index;
        EXPECT_EQ(r.menu->previous_page_button->is_disabled(), p.previous_disabled) << p.index;
        EXPECT_EQ(r.menu->next_page_button->is_disabled(), p.next_disabled) << p.index;
        // Always three slots; the empty ones keep the cards as wide as on a full page.
        const std::vector<Control*> slots = r.menu->card_slots();
        ASSERT_EQ(slots.size(), 3u) << p.index;
        EXPECT_FLOAT_EQ(slots[0]->size().x, slots[2]->size().x) << p.index;
        EXPECT_GE(slots[0]->size().x, RosterMenu::CARD_MIN_WIDTH) << p.index;
        EXPECT_GE(slots[0]->size().y, RosterMenu::CARD_MIN_HEIGHT) << p.index;
    }
    // Five page changes, yet no emission: browsing does not choose a hero.
    EXPECT_TRUE(r.changes.empty());
}

TEST(RosterMenu, DogsAreOnePageWithBothPagingButtonsOff) {
    Roster r;
    r.tap(r.menu->species_buttons.at("dog"));
    EXPECT_EQ(r.menu->species_shown(), "dog");
    EXPECT_EQ(r.menu->page_count, 1);
    EXPECT_EQ(r.menu->page_label->text(), "1–3 из 3  ·  1 / 1");
    EXPECT_EQ(r.shown_ids(), (std::vector<std::string>{"scout", "armored", "jumper"}));
    EXPECT_TRUE(r.menu->previous_page_button->is_disabled());
    EXPECT_TRUE(r.menu->next_page_button->is_disabled());
    // The two tabs act as a pair, so pressing one has to release the other.
    EXPECT_TRUE(r.menu->species_buttons.at("dog")->is_pressed());
    EXPECT_FALSE(r.menu->species_buttons.at("cat")->is_pressed());
    EXPECT_EQ(r.menu->section_label()->text(), "КТО ЗАЩИЩАЕТ ДВОР?");
    // A disabled button does nothing when tapped.
    r.tap(r.menu->next_page_button);
    EXPECT_EQ(r.menu->current_page, 0);
}

TEST(RosterMenu, PagingButtonsStepThroughThePages) {
    Roster r;
    r.tap(r.menu->next_page_button);
    r.tap(r.menu->next_page_button);
    EXPECT_EQ(r.menu->current_page, 2);
    EXPECT_EQ(r.shown_ids(), (std::vector<std::string>{"magnet", "frost", "ghost"}));
    r.tap(r.menu->previous_page_button);
    EXPECT_EQ(r.menu->current_page, 1);
}

TEST(RosterMenu, ChoosingTheTenthCatFromTheFirstPageMovesToItsPage) {
    Roster r;
    ASSERT_EQ(r.menu->current_page, 0);
    // homing has index 9 among the cats, and 9 / 3 = 3 is its page. The signal carries both ids,
    // with the dog unchanged.
    r.menu->select_character("homing");
    EXPECT_EQ(r.menu->current_page, 3);
    EXPECT_EQ(r.menu->selected_cat_id, "homing");
    EXPECT_EQ(r.changes, (std::vector<std::pair<std::string, std::string>>{{"homing", "scout"}}));
    EXPECT_TRUE(r.menu->card_buttons.at(0)->is_pressed());
    // An id of the other roster, or of no roster, is ignored and emits nothing.
    r.menu->select_character("armored");
    // Ids are compared with their case, so the capital letter makes this one unknown. The dog id
    // above is refused because the cats are on show.
    r.menu->select_character("Homing");
    EXPECT_EQ(r.menu->selected_cat_id, "homing");
    EXPECT_EQ(r.menu->selected_dog_id, "scout");
    EXPECT_EQ(r.changes.size(), 1u);
}

TEST(RosterMenu, SelectionWithAnUnknownIdKeepsThePreviousHero) {
    Roster r("ghost", "jumper");
    EXPECT_EQ(r.menu->current_page, 2);
    // Both ids are unknown here, the second only by its capital letter, so neither half changes.
    r.menu->set_selection("nobody", "Scout");
    EXPECT_EQ(r.menu->selected_cat_id, "ghost");
    EXPECT_EQ(r.menu->selected_dog_id, "jumper");
    // The halves are judged separately: the cat is taken although the dog is refused. bomb has
    // index 1, so the page goes from 2 to 0.
    r.menu->set_selection("bomb", "no_dog");
    EXPECT_EQ(r.menu->selected_cat_id, "bomb");
    EXPECT_EQ(r.menu->selected_dog_id, "jumper");
    EXPECT_EQ(r.menu->current_page, 0);
    // Unlike select_character, set_selection is silent, even when it changes the cat.
    EXPECT_TRUE(r.changes.empty());
}

TEST(RosterMenu, SwitchingTabsShowsThePageOfThatSpeciesSelectedHero) {
    Roster r("ghost", "jumper");
    // Moves off the chosen cat's page, so that the page left (3), the first page (0) and the
    // ghost's page (2) are three different answers when the cats come back.
    r.tap(r.menu->next_page_button);
    EXPECT_EQ(r.menu->current_page, 3);
    r.tap(r.menu->species_buttons.at("dog"));
    EXPECT_EQ(r.menu->current_page, 0);
    // jumper is the third dog, hence card 2. Each species keeps its own chosen hero while the
    // other is on show.
    EXPECT_EQ(r.status(2), "В команде  ✓");
    r.tap(r.menu->species_buttons.at("cat"));
    // Back on the cats: the ghost's page, not page 1 and not the page left.
    EXPECT_EQ(r.menu->current_page, 2);
    EXPECT_EQ(r.shown_ids(), (std::vector<std::string>{"magnet", "frost", "ghost"}));
    // Tapping the tab already shown keeps it pressed.
    r.tap(r.menu->species_buttons.at("cat"));
    EXPECT_TRUE(r.menu->species_buttons.at("cat")->is_pressed());
    // A species the menu does not know is ignored, and the cats stay.
    r.menu->show_species("bird");
    EXPECT_EQ(r.menu->species_shown(), "cat");
}

TEST(RosterMenu, PageKeysPageAndPutTheFocusOnTheFirstCard) {
    Roster r;
    r.menu->show_page(3);
    // Page Down on the last page stays there and still moves the focus.
    EXPECT_TRUE(r.ui.key(Key::PAGE_DOWN));
    EXPECT_EQ(r.menu->current_page, 3);
    EXPECT_TRUE(r.menu->card_buttons.at(0)->has_focus());
    EXPECT_TRUE(r.ui.key(Key::PAGE_UP));
    EXPECT_EQ(r.menu->current_page, 2);
    EXPECT_TRUE(r.menu->card_buttons.at(0)->has_focus());
    // Matched by the layout's key too, with the physical key unknown.
    EXPECT_TRUE(r.ui.key(Key::UNKNOWN, {}, 0x4000004B));
    // The page went from 2 to 1, so the event counted as Page Up.
    EXPECT_EQ(r.menu->current_page, 1);
    // Auto-repeats and other keys are left alone.
    InputEventKey repeat;
    repeat.physical_key = Key::PAGE_UP;
    repeat.pressed = true;
    // In key and pressed state this matches the Page Up that worked above; only the echo flag
    // differs, and it keeps the page at 1 instead of 0.
    repeat.echo = true;
    r.ui.push(repeat);
    EXPECT_FALSE(repeat.is_handled());
    EXPECT_EQ(r.menu->current_page, 1);
    EXPECT_FALSE(r.ui.key(Key::X));
}

TEST(RosterMenu, PagingWithAFocusedCardGivesTheFocusToTheNewFirstCard) {
    Roster r;
    r.menu->card_buttons.at(2)->grab_focus();
    r.menu->show_page(1);
    ASSERT_EQ(r.shown_ids().front(), "splitter");
    EXPECT_TRUE(r.menu->card_buttons.at(0)->has_focus());
    // Without a focused card the focus stays where it was.
    r.menu->play_button->grab_focus();
    r.menu->show_page(2);
    EXPECT_TRUE(r.menu->play_button->has_focus());
}

TEST(RosterMenu, CardTapsChooseAndTheChosenCardStaysChosenWhenTappedAgain) {
    Roster r("zigzag", "armored");
    EXPECT_EQ(r.menu->summary_label()->text(), "Зигзаг    ×    Защитник");
    EXPECT_EQ(r.status(2), "В команде  ✓");
    // Each card on show carries a status: the chosen one says it is in the team, the others offer
    // the choice.
    EXPECT_EQ(r.status(0), "Выбрать  →");
    r.tap(r.menu->card_buttons.at(2));
    // The second tap would release an ordinary toggle button. The menu keeps the card pressed and
    // emits the same pair again, so a listener has to accept repeats.
    r.tap(r.menu->card_buttons.at(2));
    EXPECT_EQ(r.changes, (std::vector<std::pair<std::string, std::string>>{{"zigzag", "armored"},
                                                                           {"zigzag", "armored"}}));
    EXPECT_TRUE(r.menu->card_buttons.at(2)->is_pressed());
    EXPECT_EQ(r.status(2), "В команде  ✓");
    r.tap(r.menu->card_buttons.at(1));
    EXPECT_EQ(r.menu->selected_cat_id, "bomb");
    EXPECT_TRUE(r.menu->card_buttons.at(1)->is_pressed());
    EXPECT_FALSE(r.menu->card_buttons.at(2)->is_pressed());
    EXPECT_EQ(r.status(2), "Выбрать  →");
    EXPECT_EQ(r.status(1), "В команде  ✓");
    // Only the cat's half of the line changes; the dog's name stays.
    EXPECT_EQ(r.menu->summary_label()->text(), "Фитиль    ×    Защитник");
    // The tooltip is the translated hint, so the catalog's text goes through tr before the
    // comparison.
    EXPECT_EQ(r.menu->card_buttons.at(1)->tooltip_text(),
              tr(CharacterCatalog::find_cat("bomb").ability_hint));
}

TEST(RosterMenu, FooterButtonsAskForTheFightTheEditorAndTheCampaign) {
    Roster r("frost", "jumper");
    int editor = 0, campaign = 0;
    r.menu->editor_requested.connect([&] { ++editor; });
    r.menu->campaign_requested.connect([&] { ++campaign; });
    r.tap(r.menu->play_button);
    r.tap(r.menu->editor_button);
    r.tap(r.menu->campaign_button);
    // The fight is asked for with the chosen pair, while the other two signals carry nothing and
    // are only counted.
    EXPECT_EQ(r.plays, (std::vector<std::pair<std::string, std::string>>{{"frost", "jumper"}}));
    EXPECT_EQ(editor, 1);
    EXPECT_EQ(campaign, 1);
    EXPECT_TRUE(r.changes.empty());
}

TEST(RosterMenu, KeepsWorkingWhileTheGameIsPaused) {
    Roster r;
    // Taps and page keys reach the menu by different routes, so both are tried under the pause.
    // bomb is on page 0, which is why Page Down then gives page 1.
    r.ui.tree.set_paused(true);
    r.tap(r.menu->card_buttons.at(1));
    EXPECT_EQ(r.menu->selected_cat_id, "bomb");
    EXPECT_TRUE(r.ui.key(Key::PAGE_DOWN));
    EXPECT_EQ(r.menu->current_page, 1);
}

TEST(RosterMenu, MarginsKeepTheContentCentredAndInsideTheSafeArea) {
    struct Case {
        Vec2 menu, screen;
        Rect2 safe;
        bool mobile;
        // Not a rectangle but four margins: position holds left and top, size holds right and
        // bottom.
        Rect2 expected;  // left, top, right, bottom
    };
    // The plain margins fit content of 1168 x 680 units, centred, with at least 24 at the sides
    // and 20 above and below. For 2560 x 1440 that is (2560 - 1168) / 2 = 696 and (1440 - 680) / 2
    // = 380. For 1181 the sum gives 6.5, so 24 holds, and for 1281 it gives 56.5, where the half
    // is dropped.
    const Case cases[] = {
        {{1280, 720}, {}, {}, false, {{56, 20}, {56, 20}}},
        {{640, 360}, {}, {}, false, {{24, 20}, {24, 20}}},
        {{2560, 1440}, {}, {}, false, {{696, 380}, {696, 380}}},
        {{1181, 701}, {}, {}, false, {{24, 20}, {24, 20}}},
        {{1281, 721}, {}, {}, false, {{56, 20}, {56, 20}}},
        // A phone of 2400 x 1080 px shown as 1280 x 576 units, a notch of 120 px on the left and a bar
        // of 60 px at the bottom: the insets in units plus 20 where they beat the plain margins.
        {{1280, 576}, {2400, 1080}, {{120, 0}, {2280, 1020}}, true, {{84, 20}, {56, 52}}},
        // The same insets off mobile, or with no safe area reported, change nothing.
        {{1280, 576}, {2400, 1080}, {{120, 0}, {2280, 1020}}, false, {{56, 20}, {56, 20}}},
        {{1280, 576}, {2400, 1080}, {}, true, {{56, 20}, {56, 20}}},
    };
    for (const Case& c : cases) {
        // In the phone case one pixel is 1280 / 2400 units. The notch is 120 px = 64 units, and 64
        // + 20 = 84 beats 56; the bar is 60 px = 32 units, and 32 + 20 = 52 beats 20. The right
        // side has no inset, since 120 + 2280 = 2400, and keeps 56.
        const Rect2 m = RosterMenu::margins_for(c.menu, c.screen, c.safe, c.mobile);
        EXPECT_EQ(m.position, c.expected.position) << c.menu.x << "x" << c.menu.y;
        EXPECT_EQ(m.size, c.expected.size) << c.menu.x << "x" << c.menu.y;
    }
}

TEST(RosterMenu, EveryCardShowsItsStatusPillInsideTheRowInEveryLanguage) {
    // At 1280 x 720 the three cards stand whole in the row's room, chosen pill included, in every
    // language: Nastaliq's tall lines once pushed the header, the footer and the cards so far that the
    // pills sat below the fold. The header keeps the sound toggle's height and the footer's two lines
    // its buttons' height.
    std::string error;
    // Line heights come from the fonts, so the sizes below mean something only once these are
    // loaded.
    ASSERT_TRUE(TextServer::singleton().load_fonts(&error)) << error;
    for (const std::string_view locale : GameLocalization::SUPPORTED_LOCALES) {
        for (const char* species : {"cat", "dog"}) {
            SCOPED_TRACE(std::string(locale) + " " + species);
            // zigzag and armored both stand on the first page of their species, so the chosen pill
            // is among those measured in either case.
            Roster r("zigzag", "armored", locale);
            r.menu->show_species(species);
            r.ui.frames(3);
            // These three are looked up by node name, so renaming one in the menu gives null and
            // stops the test at the assertions.
            auto* cards = dynamic_cast<ScrollContainer*>(r.menu->find_child("Cards", true));
            auto* header = dynamic_cast<Control*>(r.menu->find_child("Header", true));
            auto* footer = dynamic_cast<Control*>(r.menu->find_child("Footer", true));
            ASSERT_NE(cards, nullptr);
            ASSERT_NE(header, nullptr);
            ASSERT_NE(footer, nullptr);
            const Rect2 room = cards->global_rect();
            // With no pills at all, the loop below would pass without checking anything.
            ASSERT_FALSE(r.menu->card_status_pills().empty());
            for (const PanelContainer* pill : r.menu->card_status_pills()) {
                const Rect2 p = pill->global_rect();
                EXPECT_GE(p.position.y, room.position.y);
                EXPECT_LE(p.end().y, room.end().y) << "a status pill below the row's fold";
            }
            // The half unit allows for rounding in the layout.
            EXPECT_LE(header->size().y, RosterMenu::HEADER_TEXT_ROOM + 0.5f);
            // The summary label's parent holds the footer's two lines, so its height is the height
            // of both together.
            const auto* words = dynamic_cast<const Control*>(r.menu->summary_label()->parent());
            ASSERT_NE(words, nullptr);
            EXPECT_LE(words->size().y, RosterMenu::FOOTER_TEXT_ROOM + 0.5f) << "the footer's two lines";
            EXPECT_LE(footer->size().y, 96.0f);
            // Fitting the height is not enough: the names must not have been cut short to get
            // there.
            EXPECT_FALSE(r.menu->summary_label()->is_truncated()) << r.menu->summary_label()->text();
        }
    }
}

TEST(RosterMenu, RightToLeftPageLineKeepsItsFractionLeftToRight) {
    UiFixture ui;
    TranslationServer::singleton().set_locale("ar");
    auto* menu = ui.tree.root()->add_child(std::make_unique<RosterMenu>());
    ui.frames();
    const std::string line = menu->page_label->text();
    // The fraction and the range each need an isolate of their own. Without it, right-to-left
    // order would show "1 / 4" as "4 / 1".
    EXPECT_NE(line.find("\u20661 / 4\u2069"), std::string::npos) << line;
    EXPECT_NE(line.find("\u20661–3\u2069"), std::string::npos) << line;
    // A per cent sign left in the line would be a placeholder that was not filled in.
    EXPECT_EQ(line.find("%"), std::string::npos) << line;
}

}  // namespace
}  // namespace khv::game
