/*
 * Builds a scrolling list of reward cards under a summary line, comparing the reward catalog with
 * a player's profile. The children are made once, when the control first enters the tree, so
 * `profile` has to be set before that; later changes to it are not picked up here. After the
 * build, a resize only switches the grid between one and two columns. The nested ProgressBar draws
 * itself from a value, a maximum and a colour.
 */
#include "game/ui/reward_collection.h"

#include <algorithm>

#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/campaign_menu_text.h"
#include "game/ui/menu_icon.h"
#include "platform/render/canvas.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// Colours of a card in one of its two states; `badge` also colours the progress bar.
struct CardLooks {
    Color background, border, badge, state;
};
const CardLooks COLLECTED{Color::hex("fff4cf"), Color::hex("e9b84c"), Color::hex("a66d26"),
                          Color::hex("986321")};
const CardLooks OPEN{Color::hex("e7ecdf"), Color::hex("c4d0be"), Color::hex("8b9982"), Color::hex("65765c")};

// Adds the label to `parent` at once, so the order of the calls sets the order of the lines in a
// box container.
Label* text_label(Control* parent, std::string text, int size, int weight, Color color) {
    auto* label = parent->create_child<Label>(std::move(text));
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

}  // namespace

RewardCollection::ProgressBar::ProgressBar(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size({0, 6});
}

float RewardCollection::ProgressBar::ratio() const {
    // A maximum of zero or less gives an empty bar instead of a division by zero. Values outside
    // the range are cut: 12 of 10 gives 1, and a negative value gives 0.
    return _max > 0 ? std::clamp(static_cast<float>(_value) / static_cast<float>(_max), 0.0f, 1.0f) : 0.0f;
}

void RewardCollection::ProgressBar::set_range(int value, int max_value) {
    _value = value;
    _max = max_value;
    queue_redraw();
}

void RewardCollection::ProgressBar::set_fill_color(Color color) {
    _fill = color;
    queue_redraw();
}

void RewardCollection::ProgressBar::_draw(Canvas& canvas) {
    const Vec2 s = size();
    if (s.x <= 0 || s.y <= 0) return;
    // The pale track spans the full width and must come first, as the filled part is painted over
    // it.
    canvas.draw_rect(Rect2({0, 0}, s), _fill.with_alpha(0.18f));
    const float filled = s.x * ratio();
    if (filled <= 0) return;
    // The bar fills the way the language reads.
    const float x = is_layout_rtl() ? s.x - filled : 0.0f;
    canvas.draw_rect(Rect2({x, 0}, {filled, s.y}), _fill);
}

RewardCollection::RewardCollection(std::string name) : VBoxContainer(std::move(name)) {
    add_theme_constant_override("separation", 8);
}

void RewardCollection::_enter_tree() {
    // Entering the tree a second time must not add a second set of cards.
    if (_built) return;
    _built = true;
    build();
}

void RewardCollection::build() {
    // Declared before `owner` because `owner` may refer to it, so it has to live until the build
    // is done.
    PlayerProfile fallback("");
    const PlayerProfile& owner = profile != nullptr ? *profile : fallback;
    const size_t count = RewardCatalog::IDS.size();
    int held = 0;
    // Counts over the catalog's ids rather than the profile's rewards, so a held reward that the
    // catalog does not list is left out and the sum cannot exceed `count`.
    for (std::string_view id : RewardCatalog::IDS) held += owner.has_reward(id) ? 1 : 0;

    // The fraction is isolated in the looked-up text before the numbers go in.
    _summary = text_label(this,
                          platform::fill_text(menu_text::isolate_fractions(tr("Награды: %d / %d")),
                                              {std::to_string(held), std::to_string(count)}),
                          26, 900, CampaignMenu::INK);
    _summary->set_name("Summary");
    auto* note =
        text_label(this, tr("Собирай значки за победы и испытания. Награды сохраняются на этом устройстве."),
                   17, 600, CampaignMenu::MUTED);
    note->set_autowrap(true);

    _scroll = create_child<ScrollContainer>("Scroll");
    // The scroll area takes the height that is left, so the summary and the note stay in place
    // above it while the cards scroll.
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _grid = _scroll->create_child<GridContainer>("Cards");
    _grid->add_theme_constant_override("h_separation", 14);
    _grid->add_theme_constant_override("v_separation", 12);
    _grid->set_mouse_filter(MouseFilter::PASS);

    for (size_t i = 0; i < count; ++i) {
        // One index i reads IDS, ICONS, TITLES and DETAILS and also selects the progress, so these
        // have to keep the same order and length.
        const std::string_view id = RewardCatalog::IDS[i];
        const bool collected = owner.has_reward(id);
        const CardLooks& looks = collected ? COLLECTED : OPEN;
        auto* card = _grid->create_child<PanelContainer>(std::string(id));
        card->set_h_size_flags(SIZE_EXPAND_FILL);
        card->set_mouse_filter(MouseFilter::PASS);
        StyleBox box;
        box.bg_color = looks.background;
        box.border_color = looks.border;
        box.set_border_width_all(2);
        box.set_corner_radius_all(14);
        box.content_margin[0] = box.content_margin[2] = 16;
        box.content_margin[1] = box.content_margin[3] = 12;
        card->add_theme_stylebox_override("panel", box);
        auto* row = card->create_child<HBoxContainer>();
        row->set_mouse_filter(MouseFilter::IGNORE);
        row->add_theme_constant_override("separation", 14);
        // The icon name has to be one that MenuIcon knows, otherwise the badge keeps its space but
        // stays blank. At 52 x 52 the icon is drawn at 52 / 48, about 1.08 of its design size.
        auto* badge = row->create_child<MenuIcon>(std::string(RewardCatalog::ICONS[i]), "Badge");
        badge->set_color(looks.badge);
        badge->set_custom_minimum_size({52, 52});
        badge->set_v_size_flags(SIZE_SHRINK_CENTER);
        auto* texts = row->create_child<VBoxContainer>();
        texts->set_mouse_filter(MouseFilter::IGNORE);
        texts->set_h_size_flags(SIZE_EXPAND_FILL);
        texts->add_theme_constant_override("separation", 3);
        text_label(texts, tr(RewardCatalog::TITLES[i]), 19, 900, CampaignMenu::INK);
        auto* detail = text_label(texts, tr(RewardCatalog::DETAILS[i]), 15, 600, CampaignMenu::INK);
        detail->set_autowrap(true);
        const RewardProgress progress = RewardCatalog::progress(static_cast<int>(i), owner);
        // As in the summary, the isolation works on the translated pattern while its placeholders
        // are still there, and the numbers go in last.
        std::string state =
            collected
                ? tr("Получено")
                : platform::fill_text(menu_text::isolate_fractions(tr("Прогресс: %d / %d")),
                                      {std::to_string(progress.current), std::to_string(progress.target)});
        auto* state_line = text_label(texts, std::move(state), 15, collected ? 900 : 600, looks.state);
        auto* bar = texts->create_child<ProgressBar>();
        bar->set_fill_color(looks.badge);
        // A collected reward shows a full bar whatever its measure says now.
        bar->set_range(collected ? progress.target : std::min(progress.current, progress.target),
                       progress.target);
        // The three lists grow together, so one index finds the card, the state line and the bar
        // of the same reward, in catalog order.
        _cards.push_back(card);
        _states.push_back(state_line);
        _bars.push_back(bar);
    }
    // A resize that came before the grid existed had no effect, so the columns are set here for
    // the current size.
    update_columns();
}

void RewardCollection::_resized() { update_columns(); }

void RewardCollection::update_columns() {
    // `_resized` can run before the control has entered the tree and built its grid.
    if (_grid == nullptr) return;
    // The width of the whole control decides, and a width of exactly TWO_COLUMNS_WIDTH already
    // gets two columns.
    const int columns = size().x >= TWO_COLUMNS_WIDTH ? 2 : 1;
    // A resize that stays on the same side of the limit leaves the grid untouched.
    if (_grid->columns() != columns) _grid->set_columns(columns);
}

}  // namespace khv::game
