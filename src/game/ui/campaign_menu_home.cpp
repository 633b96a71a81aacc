// The home page of the campaign menu: the title block on one side, the main menu card on the other, and
// the line along the bottom; placed by hand by the layout rules of the home page.
#include <algorithm>
#include <cmath>
#include <functional>

#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/campaign_menu.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/campaign_menu_text.h"
#include "game/ui/menu_backdrop.h"
#include "platform/io/utf8.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_container.h"

namespace khv::game {

using namespace platform;

namespace {

// The home card's distance from the page's edge, and the room kept between the title block and it.
constexpr float CARD_INSET = 12.0f;
constexpr float TITLE_GAP = 90.0f;
// The least room kept above the home card, and below it when it has to be drawn smaller to fit.
constexpr float CARD_MIN_TOP = 8.0f;
// The wordmark's cream shadow lies this far below it.
constexpr float SHADOW_DROP = 4.0f;
// The smallest the wordmark gets when the title is too long for its block.
constexpr int MIN_WORDMARK_FONT = 28;
// The title block is never drawn smaller than this to keep clear of the heroes.
constexpr float MIN_TITLE_FIT = 0.6f;

Label* home_label(Control* parent, std::string text, int size, int weight, Color color,
                  std::string name = {}) {
    auto* label = parent->create_child<Label>(std::move(text), std::move(name));
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

// A control whose children are placed by hand, by `place_children`, in every layout pass.
class HandPlaced : public Control {
public:
    explicit HandPlaced(std::string name) : Control(std::move(name)) {
        set_mouse_filter(MouseFilter::IGNORE);
    }
    std::function<void()> place_children;

protected:
    void _layout_children() override {
        if (place_children) place_children();
    }
};

}  // namespace

void CampaignMenu::build_home(Control* pages) {
    auto* page = pages->create_child<HandPlaced>("HomePage");
    page->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    page->place_children = [this] { layout_home(); };
    _pages[0] = page;
    const PlayerProfile& owner = current_profile();
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());

    // The title block: takes no pointer input, so taps go through to the heroes behind it.
    auto* title = page->create_child<VBoxContainer>("TitleBlock");
    title->set_mouse_filter(MouseFilter::IGNORE);
    title->add_theme_constant_override("separation", 4);
    _title_block = title;
    auto* eyebrow = home_label(title, tr("РОГАТКА. КОТЫ. НЕМНОГО ХАОСА."), 18, 900, TEAL, "Eyebrow");
    eyebrow->set_autowrap(true);
    // The wordmark and its shadow are placed by layout_home inside this box.
    auto* mark = title->create_child<HandPlaced>("Wordmark");
    const std::string game_title = Utf8::to_upper(tr("Хвостобой"));
    _wordmark_shadow = home_label(mark, game_title, 80, 900, CREAM, "Shadow");
    _wordmark = home_label(mark, game_title, 80, 900, INK, "Title");
    mark->place_children = [this, mark] {
        const float h = _wordmark->minimum_size().y;
        _wordmark_shadow->place({{0, SHADOW_DROP}, {mark->size().x, h}});
        _wordmark->place({{0, 0}, {mark->size().x, h}});
    };
    auto* subtitle = home_label(title, tr("Маленькие лапы. Большие разборки."), 25, 600, INK, "Subtitle");
    subtitle->set_autowrap(true);

    // The menu card.
    auto* card = page->create_child<PanelContainer>("MenuCard");
    card->set_mouse_filter(MouseFilter::STOP);
    StyleBox box;
    box.bg_color = CREAM.with_alpha(0.96f);
    box.set_corner_radius_all(26);
    box.set_content_margin_all(20);
    box.shadow_color = Color{0.16f, 0.33f, 0.28f, 0.16f};
    box.shadow_size = 14;
    box.shadow_offset = {0, 6};
    card->add_theme_stylebox_override("panel", box);
    _home_card = card;
    auto* stack = card->create_child<VBoxContainer>("Stack");
    stack->set_mouse_filter(MouseFilter::IGNORE);
    stack->add_theme_constant_override("separation", 8);
    auto* call = home_label(stack, tr("ДВОР ЗОВЁТ!"), 24, 900, INK, "Call");
    call->set_autowrap(true);
    auto* team = home_label(stack, tr("Вперёд, команда"), 18, 600, MUTED, "Team");
    team->set_autowrap(true);

    std::string next;
    if (_completed) {
        // The campaign's size is fixed (20 levels, 60 stars): the catalogs word the line for those numbers.
        next = platform::fill_text(tr("Все %d уровней пройдены — собери %d звёзд!"),
                                   {std::to_string(levels), std::to_string(3 * levels)});
    } else {
        const auto& catalog_levels = CampaignCatalog::LEVELS();
        const std::string level_title = static_cast<size_t>(_continue_index) < catalog_levels.size()
                                            ? tr(catalog_levels[static_cast<size_t>(_continue_index)].title)
                                            : std::string();
        next = platform::fill_text(tr("Уровень %d · %s"), {std::to_string(_continue_index + 1), level_title});
    }
    _next_level_line = home_label(stack, std::move(next), 18, 900, TEAL, "NextLevel");
    _next_level_line->set_autowrap(true);

    _continue_button = stack->create_child<CampaignMenuButton>(
        tr(continue_text()), CampaignMenuButton::Style::PRIMARY, "Continue");
    _continue_button->set_custom_minimum_size({CampaignMenuButton::MINIMUM_SIZE.x, 60});
    _continue_button->pressed.connect(this, [this] { level_requested.emit(_continue_index); });

    auto* divider = stack->create_child<Panel>("Divider");
    divider->set_custom_minimum_size({0, 2});
    divider->set_mouse_filter(MouseFilter::IGNORE);
    StyleBox rule;
    rule.bg_color = MUTED.with_alpha(0.28f);
    divider->add_theme_stylebox_override("panel", rule);

    const int chapters = static_cast<int>(CampaignCatalog::CHAPTER_TITLES.size());
    _campaign_button = stack->add_child(CampaignMenuButton::make_navigation(
        tr("Кампания"),
        platform::fill_text(tr("%d глав · %d уровней"), {std::to_string(chapters), std::to_string(levels)}),
        "map", "Campaign"));
    _campaign_button->pressed.connect(this, [this] { show_page("campaign"); });
    _rating_button = stack->add_child(CampaignMenuButton::make_navigation(
        tr("Рейтинг"), tr("Твои звёзды и лучшие броски"), "trophy", "Rating"));
    _rating_button->pressed.connect(this, [this] { show_page("rating"); });

    int held = 0;
    for (std::string_view id : RewardCatalog::IDS) held += owner.has_reward(id) ? 1 : 0;
    _rewards_button = stack->create_child<CampaignMenuButton>(
        platform::fill_text(menu_text::isolate_fractions(tr("Награды: %d / %d")),
                            {std::to_string(held), std::to_string(RewardCatalog::IDS.size())}),
        CampaignMenuButton::Style::SECONDARY, "Rewards");
    _rewards_button->pressed.connect(this, [this] { show_page("rewards"); });

    _editor_button = stack->add_child(CampaignMenuButton::make_navigation(
        tr("Редактор"), tr("Построй свой идеальный двор"), "tools", "Editor"));
    _editor_button->pressed.connect(this, [this] { editor_requested.emit(); });
    _sandbox_button = stack->create_child<CampaignMenuButton>(
        tr("Песочница  ·  Выбрать героев  ›"), CampaignMenuButton::Style::SECONDARY, "Sandbox");
    _sandbox_button->pressed.connect(this, [this] { sandbox_requested.emit(); });

    _bottom_line = home_label(page, tr("Потяни рогатку. Отпусти кота. Спаси этот двор от скуки."), 16, 600,
                              INK, "BottomLine");
    _bottom_line->set_autowrap(true);
}

void CampaignMenu::layout_home() {
    Control* page = page_control("home");
    if (page == nullptr || _home_card == nullptr) return;
    const Vec2 area = page->size();
    // The card keeps to the right and the title to the left in every language: the heroes behind stand
    // left of the middle, where a card on the left would cover the cat.
    const float drop = ENTRANCE_DROP * static_cast<float>(1.0 - _startup_progress);

    const float card_w = home_card_width(area.x);
    _home_card->set_size({card_w, 0});
    const float card_h = _home_card->minimum_size().y;
    // A card taller than the page (tall scripts such as Urdu's on a phone) is drawn smaller about its
    // top right corner, so that its last buttons stay on the screen and can be pressed.
    const float room = area.y - 2.0f * CARD_MIN_TOP;
    const float card_fit = card_h > room && card_h > 0.0f && room > 0.0f ? room / card_h : 1.0f;
    const float card_top = std::max(CARD_MIN_TOP, 0.34f * (area.y - card_h * card_fit));
    const float card_x = area.x - CARD_INSET - card_w;
    _home_card->set_pivot_offset({card_w, 0.0f});
    _home_card->set_scale({card_fit, card_fit});
    _home_card->place({{card_x, card_top + drop}, {card_w, card_h}});

    const float title_w = std::max(0.0f, area.x - card_w - TITLE_GAP);
    const auto set_wordmark_font = [this](int font) {
        for (Label* mark : {_wordmark, _wordmark_shadow})
            mark->add_theme_font_size_override("font_size", font);
        _wordmark->parent_control()->set_custom_minimum_size({0, _wordmark->minimum_size().y + SHADOW_DROP});
    };
    // A title longer than the block (German's is) gives way rather than running under the card.
    int font = wordmark_font_size(title_w);
    set_wordmark_font(font);
    const float natural = _wordmark->minimum_size().x;
    if (natural > title_w && natural > 0) {
        font = std::max(MIN_WORDMARK_FONT,
                        static_cast<int>(std::floor(static_cast<float>(font) * title_w / natural)));
        set_wordmark_font(font);
    }

    const float bottom_w = std::min(area.x, title_w + 38.0f);
    _bottom_line->set_size({bottom_w, 0});
    const float bottom_h = _bottom_line->minimum_size().y;
    _bottom_line->place({{0.0f, area.y - bottom_h}, {bottom_w, bottom_h}});

    // On a short page a tall script's title block would reach down over the heroes' heads: it moves up,
    // and when even that is not enough it is drawn smaller about its top corner on the reading side.
    const float heads =
        _backdrop != nullptr
            ? page->to_local(_backdrop->global_transform().xform({0.0f, _backdrop->heroes_top()})).y
            : area.y;
    _title_block->set_size({title_w, 0});
    const float title_h = _title_block->minimum_size().y;
    float title_top = std::max(0.0f, 0.4f * (area.y - bottom_h - title_h));
    float fit = 1.0f;
    if (title_top + title_h > heads) {
        title_top = std::max(0.0f, heads - title_h);
        if (title_h > 0.0f && title_top + title_h > heads)
            fit = std::clamp((heads - title_top) / title_h, MIN_TITLE_FIT, 1.0f);
    }
    _title_block->set_pivot_offset({_title_block->is_layout_rtl() ? title_w : 0.0f, 0.0f});
    _title_block->set_scale({fit, fit});
    _title_block->place({{0.0f, title_top + drop}, {title_w, title_h}});
}

}  // namespace khv::game
