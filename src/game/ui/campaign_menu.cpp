/*
 * Builds the main menu once, then switches its pages by visibility and opacity. Entering the tree
 * hooks the platform's back request if asked and runs build, which grants rewards, finds the level
 * to continue with, creates the controls and ends in show_page. The header button, Escape and the
 * back request all leave a page through show_page, which also restarts the fade and moves the
 * focus. Pointer events come to _input first and are offered to the backdrop with a flag telling
 * whether something of the menu is in the way.
 */
#include "game/ui/campaign_menu.h"

#include <algorithm>
#include <cmath>

#include "game/data/game_localization.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/campaign_menu_button.h"
#include "game/ui/campaign_menu_text.h"
#include "game/ui/menu_backdrop.h"
#include "game/ui/menu_icon.h"
#include "game/ui/reward_collection.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/touch_option_button.h"
#include "platform/app/display_server.h"
#include "platform/app/platform_info.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/input/input_event.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/label.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/popup_menu.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr std::string_view HOME = "home";

// The index doubles as the page's slot in _pages, so both arrays must keep the same order. Unknown
// ids give -1, which callers check before they index.
int page_index(std::string_view page) {
    for (size_t i = 0; i < CampaignMenu::PAGES.size(); ++i)
        if (CampaignMenu::PAGES[i] == page) return static_cast<int>(i);
    return -1;
}

// Base look set once on the menu itself; controls that need another size, weight or colour
// override it one by one.
std::shared_ptr<const Theme> menu_theme() {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(20);
    theme->set_default_font_weight(600);
    theme->set_color("Label", "font_color", CampaignMenu::INK);
    theme->set_font_size("Label", "font_size", 20);
    theme->set_font_weight("Label", "font", 600);
    return theme;
}

// Visits every node below `node` in tree order.
template <class Visit>
void walk(Node* node, Visit&& visit) {
    // The visitor must not free the child it is given, because that child's own children are
    // walked right after the call.
    for (Node* child : node->children()) {
        visit(child);
        walk(child, visit);
    }
}

}  // namespace

// No profile is made here: the owner may still assign one between construction and adding the menu
// to the tree.
CampaignMenu::CampaignMenu(std::string name) : Control(std::move(name)) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    set_process_input(true);
    set_process_unhandled_input(true);
}

// Defaulted here and not in the header, where PlayerProfile is only declared: the unique_ptr needs
// the complete type to delete it.
CampaignMenu::~CampaignMenu() = default;

// Before the menu has entered the tree there is no own profile yet, so calling this without
// `profile` set would dereference null.
PlayerProfile& CampaignMenu::current_profile() const { return profile != nullptr ? *profile : *_own_profile; }

// May run more than once: the back request is hooked on each entry and released on each exit,
// while the controls are built on the first entry only.
void CampaignMenu::_enter_tree() {
    if (handles_native_back) {
        PlatformInfo& platform_info = PlatformInfo::main();
        // Remembered both for restoring the setting on exit and for deciding, in
        // handle_native_back, whether a request on the home page may quit.
        _previous_quit_on_back = platform_info.quit_on_go_back();
        platform_info.set_quit_on_go_back(false);
        _back_connection = platform_info.go_back_requested.connect(this, [this] {
            PlatformInfo::main().claim_go_back_request();
            handle_native_back();
        });
    }
    if (_built) return;
    // Set before build runs, because show_page only stores the id while this is false, and build
    // relies on its last call to show_page taking full effect.
    _built = true;
    if (profile == nullptr) _own_profile = std::make_unique<PlayerProfile>("");
    build();
}

void CampaignMenu::_exit_tree() {
    // The connection id, not handles_native_back, tells whether the request was hooked. So the
    // quit setting is restored exactly when it was changed, even if the owner has altered the flag
    // meanwhile.
    if (_back_connection == 0) return;
    PlatformInfo& platform_info = PlatformInfo::main();
    platform_info.go_back_requested.disconnect(_back_connection);
    _back_connection = 0;
    platform_info.set_quit_on_go_back(_previous_quit_on_back);
}

// --- Building ---

void CampaignMenu::find_continue_level() {
    // Takes the first level, in catalog order, that is unlocked and has no stars. With stars 3, 1,
    // 0, 0 and the third level unlocked, the index is 2. If no level qualifies, the index stays 0
    // and the campaign counts as completed, so the continue button offers a replay.
    const PlayerProfile& owner = current_profile();
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());
    _completed = true;
    _continue_index = 0;
    for (int i = 0; i < levels; ++i) {
        if (owner.stars_for(CampaignCatalog::IDS[static_cast<size_t>(i)]) == 0 &&
            CampaignCatalog::is_unlocked(i, owner)) {
            _continue_index = i;
            _completed = false;
            return;
        }
    }
}

// Returns the source text, only marked for translation, so a caller has to translate it before
// showing it. Relies on find_continue_level having run, since _completed is tested first.
std::string_view CampaignMenu::continue_text() const {
    if (_completed) return tr_noop("Переиграть  ›");
    if (CampaignCatalog::total_stars(current_profile()) > 0) return tr_noop("Продолжить  ›");
    return tr_noop("Играть  ›");
}

void CampaignMenu::build() {
    // Rewards whose progress is complete are granted before any count is shown.
    RewardCatalog::synchronize(current_profile());
    // Has to come before the pages are built, as continue_text reads its result, and after the
    // rewards are synchronized, so that everything below sees one state of the profile.
    find_continue_level();
    set_theme(menu_theme());

    // The backdrop lies behind every page; its heroes get pointer events only through _input.
    _backdrop = create_child<MenuBackdrop>("Backdrop");
    _backdrop->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _backdrop->set_mouse_filter(MouseFilter::IGNORE);

    _content = create_child<Control>("Content");
    _content->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _content->set_mouse_filter(MouseFilter::IGNORE);
    _margins = _content->create_child<MarginContainer>("Margins");
    _margins->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _margins->set_mouse_filter(MouseFilter::IGNORE);
    auto* column = _margins->create_child<VBoxContainer>("Column");
    column->set_mouse_filter(MouseFilter::IGNORE);
    column->add_theme_constant_override("separation", 14);
    build_header(column);
    auto* pages = column->create_child<Control>("Pages");
    pages->set_mouse_filter(MouseFilter::IGNORE);
    pages->set_v_size_flags(SIZE_EXPAND_FILL);
    build_home(pages);
    build_campaign(pages);
    build_rating(pages);
    build_rewards(pages);
    // Walks the finished tree, so it must follow every build step: a dialog or list created later
    // would neither block the backdrop nor close on a back request.
    collect_windows();
    update_margins();
    apply_wide(is_wide(size()));
    // Shows the page chosen before the build, or "home" by default. It comes last because it
    // touches the header, the backdrop and every entry of _pages.
    show_page(_page);
}

void CampaignMenu::build_header(Control* column) {
    auto* header = column->create_child<PanelContainer>("Header");
    header->set_mouse_filter(MouseFilter::IGNORE);
    StyleBox band;
    band.bg_color = Color::hex("eef1dd").with_alpha(0.94f);
    band.set_corner_radius_all(20);
    band.content_margin[0] = band.content_margin[2] = 12;
    band.content_margin[1] = band.content_margin[3] = 6;
    header->add_theme_stylebox_override("panel", band);
    auto* row = header->create_child<HBoxContainer>("Row");
    row->set_mouse_filter(MouseFilter::IGNORE);
    row->add_theme_constant_override("separation", 12);

    auto* back =
        row->create_child<CampaignMenuButton>(tr("‹  В меню"), CampaignMenuButton::Style::SECONDARY, "Back");
    back->set_v_size_flags(SIZE_SHRINK_CENTER);
    // Goes straight home whatever page was open before; no history of pages is kept.
    back->pressed.connect(this, [this] { show_page(HOME); });
    _back_button = back;

    auto* paw = row->create_child<MenuIcon>("paw", "Paw");
    paw->set_color(TEAL);
    paw->set_custom_minimum_size({34, 34});
    paw->set_v_size_flags(SIZE_SHRINK_CENTER);
    paw->set_mouse_filter(MouseFilter::IGNORE);
    _page_title = row->create_child<Label>(std::string(), "PageTitle");
    _page_title->add_theme_font_weight_override("font", 900);
    _page_title->add_theme_font_size_override("font_size", 17);
    _page_title->add_theme_color_override("font_color", TEAL);
    _page_title->set_ellipsis(true);
    _page_title->set_max_lines(1);
    // The small minimum together with the ellipsis lets the title shrink first in a narrow header,
    // while the expand flag gives it the spare width in a wide one.
    _page_title->set_custom_minimum_size({60, 0});
    _page_title->set_h_size_flags(SIZE_EXPAND_FILL);
    _page_title->set_v_size_flags(SIZE_SHRINK_CENTER);
    _page_title->set_mouse_filter(MouseFilter::IGNORE);

    const PlayerProfile& owner = current_profile();
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());
    // A level counts for three stars, so 12 levels with 20 stars earned would read "★  20 / 36".
    _star_total = row->create_child<Label>(
        platform::fill_text(
            "★  %d / %d", {std::to_string(CampaignCatalog::total_stars(owner)), std::to_string(3 * levels)}),
        "StarTotal");
    _star_total->add_theme_font_weight_override("font", 900);
    _star_total->add_theme_color_override("font_color", Color::hex("a66d26"));
    // The count reads left to right in every language, on one line.
    _star_total->set_text_direction(TextDirection::LTR);
    _star_total->set_layout_direction(LayoutDirection::LTR);
    _star_total->set_max_lines(1);
    _star_total->set_v_size_flags(SIZE_SHRINK_CENTER);
    _star_total->set_tooltip_text(tr("Звёзды кампании"));
    // The label carries a tooltip, so unlike the page title it does not ignore the pointer.
    _star_total->set_mouse_filter(MouseFilter::PASS);

    _language_picker = row->create_child<TouchOptionButton>("LanguagePicker");
    // Items are added in the order of LANGUAGE_NAMES but read back by index from
    // SUPPORTED_LOCALES, so the two lists must stay parallel.
    for (std::string_view language : GameLocalization::LANGUAGE_NAMES)
        _language_picker->add_item(std::string(language));
    // The current locale is normalized before the lookup, so that it is searched for in the form
    // the supported list uses.
    _language_picker->select(GameLocalization::locale_index(
        GameLocalization::normalize_locale(TranslationServer::singleton().locale())));
    _language_picker->set_tooltip_text(tr("Язык / Language"));
    // The picker looks the same whichever way the language reads.
    _language_picker->set_layout_direction(LayoutDirection::LTR);
    _language_picker->set_v_size_flags(SIZE_SHRINK_CENTER);
    // Dressing sets its own font size and weight, so the overrides below must come after it or
    // they would be lost.
    CampaignMenuButton::dress(*_language_picker, CampaignMenuButton::Style::SECONDARY);
    _language_picker->add_theme_font_size_override("font_size", 17);
    _language_picker->add_theme_font_weight_override("font", 600);
    _language_picker->set_custom_minimum_size(CampaignMenuButton::MINIMUM_SIZE);
    _language_picker->item_selected.connect(this, [this](int index) {
        // Checked before the cast: a negative index would turn into a huge unsigned one. The menu
        // changes no language itself; it only tells the owner which locale was picked.
        if (index < 0 || index >= static_cast<int>(GameLocalization::SUPPORTED_LOCALES.size())) return;
        language_requested.emit(std::string(GameLocalization::SUPPORTED_LOCALES[static_cast<size_t>(index)]));
    });

    _sound = row->create_child<SoundControls>();
    _sound->set_v_size_flags(SIZE_SHRINK_CENTER);
    CampaignMenuButton::dress(*_sound->toggle(), CampaignMenuButton::Style::SECONDARY);
    _sound->toggle()->add_theme_font_size_override("font_size", 17);
    // Called last, once the toggle has its final style and font size, since the other parts take
    // their looks from it.
    _sound->match_toggle_looks();
}

void CampaignMenu::build_rewards(Control* pages) {
    // The collection builds itself as it enters the tree: it gets the profile first.
    auto collection = std::make_unique<RewardCollection>("RewardsPage");
    collection->profile = &current_profile();
    _reward_collection = pages->add_child(std::move(collection));
    _reward_collection->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _reward_collection->set_mouse_filter(MouseFilter::IGNORE);
    // Slot 3 is the position of "rewards" in PAGES; page_control and show_page find the page by
    // that number.
    _pages[3] = _reward_collection;
}

void CampaignMenu::collect_windows() {
    // Every dialog and list of the menu: while one is open the backdrop gets no pointer events, and
    // the backdrop forgets its press whenever one opens.
    _windows.clear();
    // The menu keeps weak references, so a window freed later reads as null and is skipped. The
    // handler may hold the plain pointer because the signal belongs to that very window and cannot
    // fire after it is gone.
    walk(this, [this](Node* node) {
        auto* dialog = dynamic_cast<AcceptDialog*>(node);
        auto* popup = dynamic_cast<PopupMenu*>(node);
        Control* window = dialog != nullptr ? static_cast<Control*>(dialog) : popup;
        if (window == nullptr) return;
        _windows.emplace_back(window);
        window->visibility_changed.connect(this, [this, window] {
            if (window->is_visible()) reset_backdrop();
        });
    });
}

// Visibility is asked for in the whole tree, so a window left visible under a hidden parent does
// not count as open.
bool CampaignMenu::is_window_open() const {
    for (const auto& window : _windows)
        if (Control* w = window.get(); w != nullptr && w->is_visible_in_tree()) return true;
    return false;
}

// Null for an unknown id, and for each page until it has been built.
Control* CampaignMenu::page_control(std::string_view page) const {
    const int i = page_index(page);
    return i < 0 ? nullptr : _pages[static_cast<size_t>(i)];
}

// --- Pages ---

std::string CampaignMenu::page_title_text(std::string_view page) const {
    if (page == "campaign") return tr("КАМПАНИЯ  /  ТРИ МИРА");
    if (page == "rating") return tr("РЕЙТИНГ  /  ЛИЧНЫЕ РЕКОРДЫ");
    if (page == "rewards") return tr("Коллекция наград");
    return tr("БОЛЬШОЕ ПРИКЛЮЧЕНИЕ В МАЛЕНЬКОМ ДВОРЕ");
}

void CampaignMenu::show_page(std::string_view page) {
    const int index = page_index(page);
    if (index < 0) return;
    // build passes _page itself as the argument, so the text is copied into a new string before
    // the member is overwritten.
    _page = std::string(page);
    if (!_built) return;
    // Ends the previous fade before anything is switched, so the page being left does not stay
    // half transparent and two fades never work on the pages at once.
    stop_page_fade();
    for (size_t i = 0; i < _pages.size(); ++i) _pages[i]->set_visible(static_cast<int>(i) == index);
    const bool home = _page == HOME;
    _back_button->set_visible(!home);
    set_backdrop_showcase(home);
    _page_title->set_text(page_title_text(_page));

    Control* shown = _pages[static_cast<size_t>(index)];
    // Transparent from the start, so the page does not flash at full opacity before the first step
    // of the fade.
    shown->set_modulate(Color{1, 1, 1, 0});
    auto* fade = create_child<Tween>("PageFade");
    fade->add_property(
        [shown](double a) {
            shown->set_modulate(Color{1, 1, 1, static_cast<float>(a)});
        },
        0.0, 1.0, PAGE_FADE_SECONDS, TransitionType::SINE, EaseType::IN_OUT);
    fade->set_free_on_finish(true);
    fade->play();
    // An id is kept and not a pointer, because the tween frees itself when it finishes and a
    // pointer would then dangle.
    _page_fade = fade->instance_id();

    // The focus goes to a button that is visible on the page: the back button is hidden on "home",
    // and its visibility was set above.
    if (home)
        _continue_button->grab_focus();
    else
        _back_button->grab_focus();
}

// Does nothing if no fade is alive. Otherwise it makes all pages opaque again, since the stopped
// tween would leave its page at whatever opacity it had reached.
void CampaignMenu::stop_page_fade() {
    auto* fade = dynamic_cast<Tween*>(Object::from_id(_page_fade));
    _page_fade = 0;
    if (fade == nullptr) return;
    fade->stop();
    fade->queue_free();
    for (Control* page : _pages)
        if (page != nullptr) page->set_modulate(Color{1, 1, 1, 1});
}

void CampaignMenu::prepare_startup_entrance() {
    stop_page_fade();
    // Set even though stop_page_fade may have done it, because that method touches the opacity
    // only when it finds a live fade.
    if (Control* home = page_control(HOME)) home->set_modulate(Color{1, 1, 1, 1});
    set_startup_progress(0.0);
}

// May be called before the build: the value is kept and only the opacity is skipped. The content
// stays invisible up to 0.2; at 0.6 it is halfway through the remaining range, which smoothstep
// turns into opacity 0.5.
void CampaignMenu::set_startup_progress(double progress) {
    _startup_progress = std::clamp(progress, 0.0, 1.0);
    if (_content != nullptr)
        _content->set_modulate(
            Color{1, 1, 1, smooth_step(0.2f, 1.0f, static_cast<float>(_startup_progress))});
    layout_home();
}

// --- Layout ---

Rect2 CampaignMenu::safe_margins(Vec2 view, Vec2 screen, Rect2 safe_area, bool mobile) {
    float left = MARGIN_LEFT, top = MARGIN_TOP, right = MARGIN_RIGHT, bottom = MARGIN_BOTTOM;
    // Without a real screen size the scales would divide by zero, and a safe area with no width or
    // height would count the whole screen as inset. In both cases the plain margins stand.
    if (mobile && screen.x > 0 && screen.y > 0 && safe_area.size.x * safe_area.size.y != 0.0f) {
        // Insets are in screen pixels and margins in view units. For a 1280 x 720 view on a 2560 x
        // 1440 screen both scales are 0.5; a safe area at (100, 0) sized 2360 x 1400 adds 50 left
        // and right and 20 at the bottom, giving 88, 20, 88, 42. Negative insets count as zero.
        const float sx = view.x / screen.x, sy = view.y / screen.y;
        left += std::max(0.0f, safe_area.position.x) * sx;
        top += std::max(0.0f, safe_area.position.y) * sy;
        right += std::max(0.0f, screen.x - safe_area.position.x - safe_area.size.x) * sx;
        bottom += std::max(0.0f, screen.y - safe_area.position.y - safe_area.size.y) * sy;
    }
    // Rect2 used as four numbers: left, top, right, bottom.
    return Rect2{{std::floor(left), std::floor(top)}, {std::floor(right), std::floor(bottom)}};
}

// Takes 35% of the page within limits: 1200 units give 420, while 1000 would give 350 and is
// raised to 390.
float CampaignMenu::home_card_width(float page_width) {
    return std::clamp(0.35f * page_width, 390.0f, 440.0f);
}

// A title block 560 units wide gives 78.4, floored to 78. Widths below 500 stay at 70, and those
// above about 614 stay at 86.
int CampaignMenu::wordmark_font_size(float title_width) {
    return static_cast<int>(std::floor(std::clamp(0.14f * title_width, 70.0f, 86.0f)));
}

// Works before the build too: update_margins then returns at once and build picks up the stored
// device.
void CampaignMenu::set_device_screen(Vec2 screen, Rect2 safe_area, bool mobile) {
    _device = DeviceScreen{screen, safe_area, mobile};
    update_margins();
}

Rect2 CampaignMenu::current_margins() const {
    const Vec2 view = size();
    // A device set by hand wins over the display completely, including whether it counts as
    // mobile.
    if (_device) return safe_margins(view, _device->screen, _device->safe_area, _device->mobile);
    Vec2 screen;
    Rect2 safe;
    if (DisplayServer::display_available()) {
        screen = DisplayServer::main().screen_size();
        safe = DisplayServer::main().safe_area();
    }
    return safe_margins(view, screen, safe, PlatformInfo::is_mobile());
}

void CampaignMenu::update_margins() {
    if (_margins == nullptr) return;
    const Rect2 m = current_margins();
    _margins->set_margins(m.position.x, m.position.y, m.size.x, m.size.y);
}

void CampaignMenu::_resized() {
    // Sizes arriving before the build are ignored, since build applies the size it finds at the
    // end.
    if (!_built) return;
    update_margins();
    apply_wide(is_wide(size()));
}

// --- Input ---

void CampaignMenu::_input(InputEvent& event) {
    // The home card used below exists only after the build. Events without a pointer position
    // leave at the final else and are never offered to the backdrop.
    if (!_built) return;
    Vec2 point;
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event))
        point = b->position;
    else if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event))
        point = m->position;
    else if (auto* t = dynamic_cast<InputEventScreenTouch*>(&event))
        point = t->position;
    else if (auto* d = dynamic_cast<InputEventScreenDrag*>(&event))
        point = d->position;
    else
        return;
    // A blocked event is still passed on, with the flag set, and not dropped here. The home card
    // is tested by position, so pressing its buttons does not reach the heroes behind it.
    const bool blocked = _page != HOME || !is_visible_in_tree() || is_window_open() ||
                         _home_card->global_rect().has_point(point);
    // Marked as handled only if the backdrop took the event; otherwise it goes on to the controls.
    if (backdrop_pointer_event(event, blocked)) event.set_handled();
}

void CampaignMenu::_unhandled_input(InputEvent& event) {
    auto* key = dynamic_cast<InputEventKey*>(&event);
    // Reacts to the first press alone: releases and the repeats of a held key are ignored.
    if (key == nullptr || !key->pressed || key->echo) return;
    if (key->physical_key != Key::ESCAPE && key->key != 0x1B) return;
    // Leaves the event unhandled on the home page, so that others can still use it.
    if (_page == HOME) return;
    event.set_handled();
    show_page(HOME);
}

// Undoes one layer per request: first an open window, then the page, and only on the bare home
// page the game itself. With a dialog open on "rating", the first request closes the dialog, the
// second goes home and the third may quit.
void CampaignMenu::handle_native_back() {
    for (const auto& window : _windows) {
        Control* w = window.get();
        if (w == nullptr || !w->is_visible_in_tree()) continue;
        if (auto* dialog = dynamic_cast<AcceptDialog*>(w))
            dialog->close();
        else if (auto* popup = dynamic_cast<PopupMenu*>(w))
            popup->close();
        return;
    }
    if (_page != HOME) {
        show_page(HOME);
        return;
    }
    // The menu turned the platform's own quitting off when it was hooked, so it quits here only if
    // that setting was on before and the platform allows it now.
    if (_previous_quit_on_back && PlatformInfo::main().go_back_may_quit() && tree() != nullptr)
        tree()->request_quit();
}

// --- Backdrop ---

void CampaignMenu::set_backdrop_showcase(bool visible) {
    if (_backdrop != nullptr) _backdrop->set_showcase_visible(visible);
}

// True means the backdrop took the event. Before the build there is no backdrop, and the answer is
// false.
bool CampaignMenu::backdrop_pointer_event(InputEvent& event, bool blocked) {
    return _backdrop != nullptr && _backdrop->handle_pointer_event(event, blocked);
}

void CampaignMenu::reset_backdrop() {
    if (_backdrop != nullptr) _backdrop->reset_interactions();
}

}  // namespace khv::game
