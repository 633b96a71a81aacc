// The rating page of the campaign menu: the summary band of stars and levels done, and one row per
// campaign level with its stars, its record and a button to play it.
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/campaign_menu_text.h"
#include "game/ui/menu_icon.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// Takes the text by value and moves it into the new label, so callers can hand over the result of
// tr() or fill_text() directly. The parent owns the label; the returned pointer is for further
// layout settings.
Label* rating_label(Control* parent, std::string text, int size, int weight, Color color) {
    auto* label = parent->create_child<Label>(std::move(text));
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

// Margins 0 and 2 are the two sides (16 units), 1 and 3 the top and bottom (8 units). The summary
// and the rows share this shape and differ in colour alone.
StyleBox band(Color background) {
    StyleBox box;
    box.bg_color = background;
    box.set_corner_radius_all(16);
    box.content_margin[0] = box.content_margin[2] = 16;
    box.content_margin[1] = box.content_margin[3] = 8;
    return box;
}

}  // namespace

// Reads the profile once, while building: the totals, stars, records and locks shown are those of
// this moment. The row and button lists are appended to and not cleared, so they have to be empty
// on entry for their positions to match the level indices.
void CampaignMenu::build_rating(Control* pages) {
    const PlayerProfile& owner = current_profile();
    auto* page = pages->create_child<VBoxContainer>("RatingPage");
    page->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    page->set_mouse_filter(MouseFilter::IGNORE);
    page->add_theme_constant_override("separation", 10);
    _pages[2] = page;

    rating_label(page, tr("Твои лучшие броски"), 28, 900, INK)->set_autowrap(true);
    rating_label(page, tr("Личный рейтинг на этом устройстве. Каждый уровень — ещё один шанс стать лучше."),
                 17, 600, MUTED)
        ->set_autowrap(true);

    // The number of ids sets everything that is counted here: the rows, the levels total and the
    // highest star total, at three stars a level.
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());
    int done = 0;
    // One star is enough for a level to count as done; zero stars means it has not been passed.
    for (std::string_view id : CampaignCatalog::IDS) done += owner.stars_for(id) > 0 ? 1 : 0;
    auto* summary = page->create_child<PanelContainer>("Summary");
    summary->set_mouse_filter(MouseFilter::IGNORE);
    summary->add_theme_stylebox_override("panel", band(GOLD.lerp(CREAM, 0.55f)));
    auto* summary_row = summary->create_child<HBoxContainer>();
    summary_row->set_mouse_filter(MouseFilter::IGNORE);
    summary_row->add_theme_constant_override("separation", 12);
    auto* trophy = summary_row->create_child<MenuIcon>("trophy", "Trophy");
    trophy->set_color(Color::hex("a66d26"));
    trophy->set_custom_minimum_size({38, 38});
    trophy->set_mouse_filter(MouseFilter::IGNORE);
    // The order of the steps matters: isolate_fractions looks for the literal "%d / %d", so it
    // must run after tr() and before fill_text() replaces the placeholders. With 10 levels, 4 of
    // them done and 9 stars won, the four values are 9, 30, 4 and 10.
    _rating_summary =
        rating_label(summary_row,
                     platform::fill_text(
                         menu_text::isolate_fractions(tr("★  %d / %d     ·     Уровней пройдено: %d / %d")),
                         {std::to_string(CampaignCatalog::total_stars(owner)), std::to_string(3 * levels),
                          std::to_string(done), std::to_string(levels)}),
                     19, 900, INK);
    _rating_summary->set_h_size_flags(SIZE_EXPAND_FILL);
    _rating_summary->set_v_size_flags(SIZE_SHRINK_CENTER);
    _rating_summary->set_autowrap(true);

    auto* scroll = page->create_child<ScrollContainer>("Rows");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* list = scroll->create_child<VBoxContainer>("List");
    list->set_mouse_filter(MouseFilter::PASS);
    list->add_theme_constant_override("separation", 6);
    // Titles are looked up by position, so this list must keep the order of IDS. An id beyond its
    // end still gets a row, with an empty title.
    const auto& records = CampaignCatalog::LEVELS();
    for (int index = 0; index < levels; ++index) {
        const auto i = static_cast<size_t>(index);
        const std::string_view id = CampaignCatalog::IDS[i];
        const int stars = owner.stars_for(id);
        auto* row_panel = list->create_child<PanelContainer>("Row" + std::to_string(index + 1));
        row_panel->set_mouse_filter(MouseFilter::PASS);
        row_panel->add_theme_stylebox_override("panel", band(CREAM.lerp(TEAL, 0.1f).with_alpha(0.94f)));
        auto* row = row_panel->create_child<HBoxContainer>();
        row->set_mouse_filter(MouseFilter::IGNORE);
        row->add_theme_constant_override("separation", 12);
        std::string filled, empty;
        // Splits the three stars into a filled and an empty run that stand side by side in the
        // line. With stars = 2, steps 0 and 1 add to `filled` and step 2 to `empty`, giving ★★☆.
        for (int s = 0; s < 3; ++s) (s < stars ? filled : empty) += s < stars ? "★" : "☆";
        // Filled from the inside out: tr_n picks the plural form for the shot count, the number
        // goes into it, and the finished phrase goes into the record text. A level without stars
        // has no record to show.
        const std::string record =
            stars == 0 ? tr("Не пройден")
                       : platform::fill_text(
                             tr("Рекорд: %s"),
                             {platform::fill_text(tr_n("%d выстр.", "%d выстр.", owner.best_shots_for(id)),
                                                  {std::to_string(owner.best_shots_for(id))})});
        auto* line =
            rating_label(row,
                         platform::fill_text(tr("%02d   %s     ·     %s%s     ·     %s"),
                                             {std::to_string(index + 1),
                                              i < records.size() ? tr(records[i].title) : std::string(),
                                              filled, empty, record}),
                         17, 600, INK);
        line->set_h_size_flags(SIZE_EXPAND_FILL);
        line->set_v_size_flags(SIZE_SHRINK_CENTER);
        line->set_autowrap(true);
        auto* play = row->create_child<CampaignMenuButton>(tr("На уровень  ›"),
                                                           CampaignMenuButton::Style::SECONDARY, "Play");
        play->add_theme_font_size_override("font_size", 16);
        play->set_v_size_flags(SIZE_SHRINK_CENTER);
        play->set_disabled(!CampaignCatalog::is_unlocked(index, owner));
        // `index` is captured by value because the handler outlives the loop. The signal carries
        // the zero-based index, while the row's name and text show index + 1.
        play->pressed.connect(this, [this, index] { level_requested.emit(index); });
        // Label and button are pushed together, so the same position in both lists belongs to the
        // same level.
        _rating_rows.push_back(line);
        _rating_buttons.push_back(play);
    }
}

}  // namespace khv::game
