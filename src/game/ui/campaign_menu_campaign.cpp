// The campaign page of the campaign menu: the heading with its play button and the scrolling chapters,
// each with its level cards; and the switch between the wide and the narrow arrangement of them.
#include <algorithm>

#include "game/data/character_catalog.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/ui/campaign_biome_icon.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/campaign_menu_text.h"
#include "game/ui/character_portrait.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// Builds a text line under `parent` and returns it, so callers can chain `set_autowrap` where the
// text may need more than one line. The label ignores the mouse, so text laid over a card or panel
// does not take the pointer from it.
Label* campaign_label(Control* parent, std::string text, int size, int weight, Color color) {
    auto* label = parent->create_child<Label>(std::move(text));
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

StyleBox rounded(Color background, float radius, float margin) {
    StyleBox box;
    box.bg_color = background;
    box.set_corner_radius_all(radius);
    box.set_content_margin_all(margin);
    return box;
}

// "%d выстр." in the form the count takes.
std::string shots_text(int shots) {
    // The count is used twice: `tr_n` picks the plural form by it, then `fill_text` writes it in
    // place of the %d. Both forms passed in are the same source text, so any difference comes from
    // the translation.
    return platform::fill_text(tr_n("%d выстр.", "%d выстр.", shots), {std::to_string(shots)});
}

// Yields three marks whatever the count: 2 gives "★★☆", zero or less gives three hollow stars, and
// anything above 3 gives three full ones.
std::string stars_text(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += i < stars ? "★" : "☆";
    return out;
}

}  // namespace

// Builds the page once from the current profile and `_continue_index`, so both must be settled
// before the call. Column counts are not set here; `apply_wide` sets them through the `_chapters`
// entries gathered below. Those entries are appended without clearing, so building again needs
// `_chapters` and `_chapter_panels` emptied first.
void CampaignMenu::build_campaign(Control* pages) {
    auto* page = pages->create_child<VBoxContainer>("CampaignPage");
    page->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    page->set_mouse_filter(MouseFilter::IGNORE);
    page->add_theme_constant_override("separation", 12);
    // Slot 1 belongs to this page; `build_home` fills slot 0 of the same array.
    _pages[1] = page;

    auto* top = page->create_child<HBoxContainer>("Top");
    top->set_mouse_filter(MouseFilter::IGNORE);
    top->add_theme_constant_override("separation", 16);
    auto* headings = top->create_child<VBoxContainer>();
    headings->set_mouse_filter(MouseFilter::IGNORE);
    // The headings take the spare width, which pushes the play button to the far end of the row.
    headings->set_h_size_flags(SIZE_EXPAND_FILL);
    headings->add_theme_constant_override("separation", 0);
    campaign_label(headings, tr("От тёплого двора до ледяных крепостей"), 28, 900, INK)->set_autowrap(true);
    campaign_label(headings, tr("Верёвки, грузы и обвалы"), 17, 600, MUTED)->set_autowrap(true);
    _play_button = top->create_child<CampaignMenuButton>(tr(continue_text()),
                                                         CampaignMenuButton::Style::PRIMARY, "Play");
    _play_button->set_v_size_flags(SIZE_SHRINK_CENTER);
    // `_continue_index` is read when the button is pressed, not captured now, so the press follows
    // a later change of it. The button's text, by contrast, is fixed here.
    _play_button->pressed.connect(this, [this] { level_requested.emit(_continue_index); });

    auto* scroll = page->create_child<ScrollContainer>("Chapters");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _chapter_grid = scroll->create_child<GridContainer>("Grid");
    _chapter_grid->add_theme_constant_override("h_separation", 14);
    _chapter_grid->add_theme_constant_override("v_separation", 14);
    // PASS on the grid, and on the panels, bodies and cards inside it, lets pointer input travel
    // on up towards the scroll container.
    _chapter_grid->set_mouse_filter(MouseFilter::PASS);

    const int chapters = static_cast<int>(CampaignCatalog::CHAPTER_TITLES.size());
    // The four per-level lists must have their full size before the loop, because
    // `build_level_card` writes into them by level index instead of appending. A level that no
    // chapter covers keeps its null entries.
    _level_buttons.assign(CampaignCatalog::IDS.size(), nullptr);
    _level_cards.assign(CampaignCatalog::IDS.size(), nullptr);
    _level_top_lines.assign(CampaignCatalog::IDS.size(), nullptr);
    _level_star_lines.assign(CampaignCatalog::IDS.size(), nullptr);
    for (int c = 0; c < chapters; ++c) {
        // One index reads all the parallel chapter tables (tints, colours, biomes, titles,
        // details), so they must keep the same order and length.
        const auto chapter = static_cast<size_t>(c);
        const Color tint = Color::hex(CampaignCatalog::CHAPTER_TINTS[chapter]);
        const Color colour = Color::hex(CampaignCatalog::CHAPTER_COLORS[chapter]);
        ChapterParts parts;
        parts.panel = _chapter_grid->create_child<PanelContainer>("Chapter" + std::to_string(c + 1));
        parts.panel->set_h_size_flags(SIZE_EXPAND_FILL);
        parts.panel->set_v_size_flags(SIZE_FILL);
        parts.panel->set_mouse_filter(MouseFilter::PASS);
        parts.panel->add_theme_stylebox_override("panel", rounded(tint, 22, 16));
        parts.body = parts.panel->create_child<GridContainer>("Body");
        parts.body->set_mouse_filter(MouseFilter::PASS);
        parts.body->add_theme_constant_override("h_separation", 16);
        parts.body->add_theme_constant_override("v_separation", 12);

        auto* heading = parts.body->create_child<HBoxContainer>("Heading");
        heading->set_mouse_filter(MouseFilter::IGNORE);
        heading->set_v_size_flags(SIZE_SHRINK_BEGIN);
        heading->add_theme_constant_override("separation", 12);
        parts.heading = heading;
        auto* biome =
            heading->create_child<CampaignBiomeIcon>(std::string(CampaignCatalog::CHAPTER_BIOMES[chapter]));
        biome->set_custom_minimum_size({58, 58});
        biome->set_v_size_flags(SIZE_SHRINK_BEGIN);
        biome->set_mouse_filter(MouseFilter::IGNORE);
        auto* words = heading->create_child<VBoxContainer>();
        words->set_mouse_filter(MouseFilter::IGNORE);
        words->set_h_size_flags(SIZE_EXPAND_FILL);
        words->add_theme_constant_override("separation", 2);
        campaign_label(words,
                       platform::fill_text(
                           "%02d  %s", {std::to_string(c + 1), tr(CampaignCatalog::CHAPTER_TITLES[chapter])}),
                       21, 900, colour)
            ->set_autowrap(true);
        campaign_label(words, tr(CampaignCatalog::CHAPTER_DETAILS[chapter]), 16, 600, INK)
            ->set_autowrap(true);
        // The difficulty is not stored anywhere: it is the chapter's place in the campaign, so the
        // third chapter shows 3 out of the number of chapters. `isolate_fractions` works on the
        // translated pattern before the numbers are filled in.
        campaign_label(words,
                       platform::fill_text(menu_text::isolate_fractions(tr("Сложность: %d / %d")),
                                           {std::to_string(c + 1), std::to_string(chapters)}),
                       15, 900, colour);

        // Created after the heading because the body grid places its children in order: the cards
        // come below the heading with one column and beside it with two.
        parts.cards = parts.body->create_child<GridContainer>("Cards");
        parts.cards->set_h_size_flags(SIZE_EXPAND_FILL);
        parts.cards->set_mouse_filter(MouseFilter::PASS);
        parts.cards->add_theme_constant_override("h_separation", 12);
        parts.cards->add_theme_constant_override("v_separation", 12);
        // Each chapter covers the levels from its own start up to, but not including, the next
        // chapter's start. The table therefore needs one more entry than there are chapters, to
        // close the last range. `i` counts through the whole campaign, not within the chapter.
        for (int i = CampaignCatalog::CHAPTER_STARTS[chapter];
             i < CampaignCatalog::CHAPTER_STARTS[chapter + 1]; ++i)
            build_level_card(parts.cards, i, c);
        _chapters.push_back(parts);
        _chapter_panels.push_back(parts.panel);
    }
}

// Builds one card as a snapshot of the profile and records its parts in the four per-level lists,
// which `build_campaign` must have sized already. `index` is the zero-based campaign index and
// must lie within `IDS`, which is read unchecked; `chapter` only selects the colours.
PanelContainer* CampaignMenu::build_level_card(Control* parent, int index, int chapter) {
    const PlayerProfile& owner = current_profile();
    const auto i = static_cast<size_t>(index);
    const auto& levels = CampaignCatalog::LEVELS();
    // An id without a matching level definition still gets a card: the title is empty, the par and
    // the counts are 0, and no portraits are added.
    const LevelDefinition* level = i < levels.size() ? &levels[i] : nullptr;
    const std::string_view id = CampaignCatalog::IDS[i];
    const Color tint = Color::hex(CampaignCatalog::CHAPTER_TINTS[static_cast<size_t>(chapter)]);
    const Color colour = Color::hex(CampaignCatalog::CHAPTER_COLORS[static_cast<size_t>(chapter)]);
    const bool unlocked = CampaignCatalog::is_unlocked(index, owner);
    const bool next = unlocked && index == _continue_index;
    const int stars = owner.stars_for(id);
    const int best = owner.best_shots_for(id);

    auto* card = parent->create_child<PanelContainer>("Level" + std::to_string(index + 1));
    card->set_h_size_flags(SIZE_EXPAND_FILL);
    card->set_custom_minimum_size({LEVEL_CARD_MIN_WIDTH, 0});
    card->set_mouse_filter(MouseFilter::PASS);
    // A locked card is blended 60% of the way towards the chapter's tint, which is also the
    // panel's background, so it stands out less than an open one.
    StyleBox box = rounded(unlocked ? CREAM : CREAM.lerp(tint, 0.6f), 16, 14);
    if (next) {
        box.set_border_width_all(2);
        box.border_color = colour;
    }
    card->add_theme_stylebox_override("panel", box);
    auto* stack = card->create_child<VBoxContainer>();
    stack->set_mouse_filter(MouseFilter::IGNORE);
    stack->add_theme_constant_override("separation", 4);

    // The mark carries its own leading separator, so a card that is not the next one ends cleanly
    // after the level number.
    const std::string mark = next ? tr("  ·  ТВОЙ СЛЕДУЮЩИЙ") : std::string();
    auto* top =
        campaign_label(stack, platform::fill_text(tr("УРОВЕНЬ %02d%s"), {std::to_string(index + 1), mark}),
                       14, 900, unlocked ? colour : MUTED);
    top->set_autowrap(true);
    _level_top_lines[i] = top;
    campaign_label(stack, level != nullptr ? tr(level->title) : std::string(), 20, 900, INK)
        ->set_autowrap(true);

    // A negative best means no record yet, and the line then shows the par for three stars. With a
    // best of 4 it shows the record of 4 shots; with -1 and a par of 3 it shows three stars for 3
    // shots.
    const std::string record =
        "  ·  " + (best >= 0 ? platform::fill_text(tr("Рекорд: %s"), {shots_text(best)})
                             : platform::fill_text(tr("3★ за %s"),
                                                   {shots_text(level != nullptr ? level->par_shots : 0)}));
    auto* star_line = campaign_label(stack, stars_text(stars) + record, 15, 600, INK);
    star_line->set_autowrap(true);
    _level_star_lines[i] = star_line;
    const int cats = level != nullptr ? static_cast<int>(level->cat_sequence.size()) : 0;
    const int dogs = level != nullptr ? static_cast<int>(level->dog_positions.size()) : 0;
    campaign_label(
        stack,
        platform::fill_text(tr("Котов: %d  ·  Собак: %d"), {std::to_string(cats), std::to_string(dogs)}), 15,
        600, MUTED);

    auto* bottom = stack->create_child<HBoxContainer>("Bottom");
    bottom->set_mouse_filter(MouseFilter::IGNORE);
    bottom->add_theme_constant_override("separation", 8);
    auto* squad = bottom->create_child<HBoxContainer>("Squad");
    squad->set_mouse_filter(MouseFilter::IGNORE);
    squad->add_theme_constant_override("separation", 2);
    squad->set_h_size_flags(SIZE_EXPAND_FILL);
    squad->set_v_size_flags(SIZE_SHRINK_CENTER);
    if (level != nullptr) {
        // Portraits follow the launch sequence, one per entry, so a cat that appears twice gets
        // two portraits. Names and tooltips count from 1.
        for (size_t k = 0; k < level->cat_sequence.size(); ++k) {
            const CharacterDefinition& cat = CharacterCatalog::find_cat(level->cat_sequence[k]);
            auto* portrait = squad->create_child<CharacterPortrait>("Cat" + std::to_string(k + 1));
            portrait->set_definition(cat);
            portrait->set_custom_minimum_size({34, 30});
            // Over the portrait the pointer shows who it is; the press still goes to the card.
            portrait->set_mouse_filter(MouseFilter::PASS);
            portrait->set_tooltip_text(
                platform::fill_text("%d. %s", {std::to_string(k + 1), tr(cat.display_name)}));
        }
    }
    std::string start_text;
    // The zero-based index of this level equals the displayed number of the one before it: the
    // card at index 4 is headed as level 5 and asks the player to pass level 4.
    if (!unlocked)
        start_text = platform::fill_text(tr("Пройди уровень %d"), {std::to_string(index)});
    else
        start_text = stars > 0 ? tr("Переиграть  ›") : tr("На уровень  ›");
    auto* start = bottom->create_child<CampaignMenuButton>(
        std::move(start_text),
        unlocked ? CampaignMenuButton::Style::PRIMARY : CampaignMenuButton::Style::SECONDARY, "Start");
    start->set_v_size_flags(SIZE_SHRINK_END);
    start->add_theme_font_size_override("font_size", 17);
    // The handler below does not check the lock again, so a locked level depends on the button
    // being disabled here.
    start->set_disabled(!unlocked);
    start->set_tooltip_text(tr(CampaignCatalog::NOTES[i]));
    // `index` is captured by value because the parameter is gone by the time the button is
    // pressed.
    start->pressed.connect(this, [this, index] { level_requested.emit(index); });
    _level_buttons[i] = start;
    _level_cards[i] = card;
    return card;
}

// Does nothing until `build_campaign` has made the grid, not even recording the new value, so it
// has to be called after the page is built. A repeated value returns early and spares the page a
// needless rearrangement.
void CampaignMenu::apply_wide(bool wide) {
    if (_chapter_grid == nullptr || _wide == wide) return;
    _wide = wide;
    // Wide: two columns of chapters, each with its heading above one column of cards. Narrow: one column
    // of chapters, each with its heading beside a grid of two columns of cards.
    _chapter_grid->set_columns(wide ? 2 : 1);
    for (const ChapterParts& parts : _chapters) {
        parts.body->set_columns(wide ? 1 : 2);
        parts.cards->set_columns(wide ? 1 : 2);
        // Beside the cards only the card grid asks for spare width, so the heading, whose text
        // wraps, needs a minimum width to stay readable. Above the cards that minimum is lifted
        // again.
        parts.heading->set_custom_minimum_size({wide ? 0.0f : CHAPTER_HEADING_MIN_WIDTH, 0});
    }
}

}  // namespace khv::game
