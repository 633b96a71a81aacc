/*
 * Builds the round's interface in code (header, help card, footer and one overlay shared by pause
 * and result) and keeps its texts in step with the round. Setters store what they are told in
 * members such as the touch, pad, replay and result flags; rebuild_hints and apply_hint then
 * derive the wording from them. Buttons and keys change nothing in the round themselves: they emit
 * signals, and the new state comes back through the setters. The campaign data and the result cast
 * must be set before show_result, which reads them. Rewards and the save warning come after it,
 * because it resets their labels.
 */
#include "game/ui/game_hud.h"

#include <algorithm>
#include <cmath>

#include "game/data/desktop_preferences.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/character_portrait.h"
#include "game/ui/result_celebration.h"
#include "game/ui/result_stars.h"
#include "game/ui/sound_controls.h"
#include "game/ui/sound_toggle.h"
#include "platform/app/display_server.h"
#include "platform/app/platform_info.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/input/input_map.h"
#include "platform/render/viewport.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/center_container.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_container.h"

namespace khv::game {

using namespace platform;

namespace {

// Also serves as a marker: apply_hint compares the stored default hint with this source text to
// swap in the pad's wording. The stored hint therefore has to stay untranslated.
constexpr std::string_view DRAG_HINT = tr_noop("Потяни кошку назад и отпусти — мышью или пальцем");
constexpr std::string_view REBOUND_ABILITY_HINT = tr_noop("Способность: %s — в полёте, до удара.");
constexpr std::string_view REPLAY_HINT = tr_noop("Повтор последнего броска");

// Margins 0 and 2 are the sides and take `margin_x`; 1 and 3 are the top and bottom and take
// `margin_y`.
StyleBox flat(Color color, float radius, float margin_x = 14, float margin_y = 8) {
    StyleBox box;
    box.bg_color = color;
    box.set_corner_radius_all(radius);
    box.content_margin[0] = box.content_margin[2] = margin_x;
    box.content_margin[1] = box.content_margin[3] = margin_y;
    return box;
}

// The caller picks the normal and hover look; the pressed and disabled looks are the same for
// every button styled here. A toggle button that is switched on uses the pressed look, cream on
// ink.
void style_button(Button* button, Color normal, Color hover, Color text, Vec2 minimum, float margin_y = 8) {
    button->add_theme_stylebox_override("normal", flat(normal, 18, 14, margin_y));
    button->add_theme_stylebox_override("hover", flat(hover, 18, 14, margin_y));
    button->add_theme_stylebox_override("pressed", flat(GameHUD::INK, 18, 14, margin_y));
    button->add_theme_stylebox_override("disabled", flat(Color::hex("c3d5c7"), 18, 14, margin_y));
    button->add_theme_color_override("font_color", text);
    button->add_theme_color_override("font_hover_color", text);
    button->add_theme_color_override("font_pressed_color", GameHUD::CREAM);
    button->add_theme_color_override("font_disabled_color", Color::hex("507269"));
    button->add_theme_font_size_override("font_size", 18);
    button->add_theme_font_weight_override("font", 700);
    button->set_custom_minimum_size(minimum);
}

Button* teal_button(Control* parent, const std::string& text, Vec2 minimum = {136, 64}) {
    auto* button = parent->create_child<Button>(text);
    style_button(button, GameHUD::TEAL, Color::hex("47988b"), GameHUD::CREAM, minimum);
    return button;
}

Label* text_label(Control* parent, int font_size, int weight = 400, Color color = GameHUD::INK) {
    auto* label = parent->create_child<Label>();
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

// Returns the pointer it was given, so it can wrap a create_child call in one expression. The
// layout containers cover the whole screen; ignoring the pointer lets drags and taps between the
// buttons get through to the yard.
template <class T>
T* pass_through(T* control) {
    control->set_mouse_filter(MouseFilter::IGNORE);
    return control;
}

PanelContainer* card(Control* parent, Color color) {
    auto* panel = pass_through(parent->create_child<PanelContainer>());
    panel->add_theme_stylebox_override("panel", flat(color, 18, 16, 12));
    return panel;
}

}  // namespace

// The touch and pad flags are set before build(), because build() ends with rebuild_hints, which
// reads them. Processing stays on during a pause so that the overlay's buttons and the pause key
// can end it.
GameHUD::GameHUD(std::string name) : CanvasLayer(std::move(name)) {
    set_layer(10);
    set_process_mode(ProcessMode::ALWAYS);
    set_process_input(true);
    set_process_unhandled_input(true);
    // The display is asked about a touchscreen only when there is one; the test before it guards
    // the call.
    _touch_ui = PlatformInfo::is_mobile() ||
                (DisplayServer::display_available() && DisplayServer::main().is_touchscreen_available());
    // A round opened from the pad (A on a level card) speaks of the pad from its first hint on.
    if (Input::main().last_kind() == Input::Kind::PAD) {
        _pad_ui = true;
        _touch_ui = false;
    }
    build();
}

GameHUD::~GameHUD() = default;

// Runs once, from the constructor. The members point into the control tree, which owns the
// controls. Children of a column stand in the order they are created, so moving a block here moves
// it on screen.
void GameHUD::build() {
    _root = pass_through(create_child<Control>("Root"));
    _root->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);

    _margins = pass_through(_root->create_child<MarginContainer>("Margins"));
    _margins->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // Starting values; update_margins replaces them once the HUD is in a tree and the size of the
    // view is known.
    _margins->set_margins(MARGIN_X, MARGIN_Y, MARGIN_X, MARGIN_Y);
    auto* column = pass_through(_margins->create_child<VBoxContainer>("Column"));
    column->add_theme_constant_override("separation", 10);

    // Header.
    // Header: kept low so the yard's tallest structures stay in view beneath it.
    auto* header = card(column, Color::hex("fff7e8").with_alpha(0.92f));
    _header = header;
    header->add_theme_stylebox_override("panel", flat(Color::hex("fff7e8").with_alpha(0.92f), 18, 16, 8));
    auto* header_row = pass_through(header->create_child<HBoxContainer>());
    header_row->add_theme_constant_override("separation", 10);
    // The level line and the counts line stand side by side, so the header keeps the buttons' height
    // in scripts with tall lines too; the level line gives way (ellipsis) when space runs short.
    auto* lines = pass_through(header_row->create_child<HBoxContainer>());
    lines->set_h_size_flags(SIZE_EXPAND_FILL);
    lines->set_v_size_flags(SIZE_SHRINK_CENTER);
    lines->add_theme_constant_override("separation", 18);
    _level = text_label(lines, 22, 800);
    _level->set_ellipsis(true);
    _level->set_max_lines(1);
    _level->set_custom_minimum_size({40, 0});
    _level->set_h_size_flags(SIZE_EXPAND_FILL);
    _level->set_v_size_flags(SIZE_SHRINK_CENTER);
    _counts = text_label(lines, 17, 600, TEAL);
    _counts->set_v_size_flags(SIZE_SHRINK_CENTER);
    _camera_button = teal_button(header_row, tr("Весь двор"), {136, 48});
    _camera_button->pressed.connect(this, [this] { camera_reset_requested.emit(); });
    _help_button = teal_button(header_row, tr("Справка"), {136, 48});
    _help_button->set_toggle_mode(true);
    // The toggle is what shows and hides the card, so code that resets the button silently must
    // also hide the card, as close_help does.
    _help_button->toggled.connect(this, [this](bool on) { _help_card->set_visible(on); });
    _pause_button = teal_button(header_row, tr("Пауза"), {136, 48});
    _pause_button->pressed.connect(this, [this] { pause_requested.emit(); });
    // A replay has no pause; its slow-motion switch stands in the pause button's place.
    _slow_motion_button = teal_button(header_row, tr("Замедление"), {136, 48});
    _slow_motion_button->set_toggle_mode(true);
    _slow_motion_button->toggled.connect(this, [this](bool on) { slow_motion_toggled.emit(on); });
    _slow_motion_button->hide();
    for (Button* b : {_camera_button, _help_button, _pause_button, _slow_motion_button})
        b->set_v_size_flags(SIZE_SHRINK_CENTER);

    // Help card: its row stays left to right so the card keeps to the left edge; the card itself
    // follows the language.
    auto* help_row = pass_through(column->create_child<HBoxContainer>("HelpRow"));
    help_row->set_layout_direction(LayoutDirection::LTR);
    _help_card = card(help_row, Color::hex("fff7e8"));
    _help_card->set_layout_direction(LayoutDirection::LOCALE);
    _help_card->set_custom_minimum_size({460, 0});
    _help_card->hide();
    auto* help_column = pass_through(_help_card->create_child<VBoxContainer>());
    auto* help_top = pass_through(help_column->create_child<HBoxContainer>());
    _help_portrait = help_top->create_child<CharacterPortrait>("HelpPortrait");
    _help_portrait->set_custom_minimum_size({110, 88});
    auto* help_texts = pass_through(help_top->create_child<VBoxContainer>());
    help_texts->set_h_size_flags(SIZE_EXPAND_FILL);
    _help_name = text_label(help_texts, 20, 800);
    _help_description = text_label(help_texts, 15);
    _help_description->set_autowrap(true);
    _help_ability = text_label(help_column, 15, 600, TEAL);
    _help_ability->set_autowrap(true);
    _camera_hint = text_label(help_column, 15, 400);
    _camera_hint->set_autowrap(true);

    // Takes all the height left over, which pushes the footer to the bottom edge.
    pass_through(column->create_child<Control>("Spacer"))->set_v_size_flags(SIZE_EXPAND_FILL);

    // Footer: one slim row of FOOTER_HEIGHT units that sits in the ground band below the yard, so
    // neither the slingshot, the waiting cats nor the structures go under it. The card's text column
    // has a fixed width, so the hint beside it does not jump when the status line changes.
    auto* footer = pass_through(column->create_child<HBoxContainer>("Footer"));
    footer->add_theme_constant_override("separation", 16);
    footer->set_custom_minimum_size({0, FOOTER_HEIGHT});
    _footer = footer;
    _cat_card = card(footer, Color::hex("fff7e8").with_alpha(0.94f));
    // Replaces the card's usual margins. The 3 units above and 3 below are the 6 that
    // fit_cat_texts subtracts from FOOTER_HEIGHT, so the two have to change together.
    _cat_card->add_theme_stylebox_override("panel", flat(Color::hex("fff7e8").with_alpha(0.94f), 18, 12, 3));
    _cat_card->set_v_size_flags(SIZE_SHRINK_END);
    auto* cat_row = pass_through(_cat_card->create_child<HBoxContainer>());
    cat_row->add_theme_constant_override("separation", 10);
    _cat_portrait = cat_row->create_child<CharacterPortrait>("CatPortrait");
    _cat_portrait->set_custom_minimum_size({64, 56});
    auto* cat_texts = pass_through(cat_row->create_child<VBoxContainer>());
    cat_texts->set_v_size_flags(SIZE_SHRINK_CENTER);
    cat_texts->set_custom_minimum_size({CARD_TEXT_WIDTH, 0});
    // The two lines' boxes already hold their ink (Nastaliq's included), so they touch box to box.
    cat_texts->add_theme_constant_override("separation", 0);
    _now = text_label(cat_texts, NOW_FONT_SIZE, 800);
    _now->set_ellipsis(true);
    _now->set_max_lines(1);
    _now->set_custom_minimum_size({CARD_TEXT_WIDTH, 0});
    _status = text_label(cat_texts, STATUS_FONT_SIZE, 600, TEAL);
    _status->set_autowrap(true);
    _status->set_max_lines(2);
    _status->set_ellipsis(true);
    _status->set_custom_minimum_size({CARD_TEXT_WIDTH, 0});
    _ability_button = cat_row->create_child<Button>();
    // Slim inner margins: scripts with tall lines (Urdu) keep the button at its 56 units.
    style_button(_ability_button, Color::hex("f6c15f"), Color::hex("ffce78"), INK, {220, 56}, 4);
    _ability_button->set_v_size_flags(SIZE_SHRINK_CENTER);
    _ability_button->set_disabled(true);
    // The ability key and pad button emit the same signal from _unhandled_input, without regard to
    // whether this button is enabled.
    _ability_button->pressed.connect(this, [this] { ability_requested.emit(); });
    _hint = text_label(footer, 17, 700);
    _hint->set_h_size_flags(SIZE_EXPAND_FILL);
    _hint->set_v_size_flags(SIZE_SHRINK_CENTER);
    _hint->set_horizontal_alignment(HorizontalAlignment::CENTER);
    _hint->set_autowrap(true);
    _hint->set_max_lines(3);
    _hint->set_ellipsis(true);
    _hint->set_custom_minimum_size({160, 0});

    // Overlay: the dim takes every pointer event while shown.
    _overlay = _root->create_child<Panel>("Overlay");
    _overlay->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _overlay->add_theme_stylebox_override("panel", flat(Color{0.08f, 0.19f, 0.19f, 0.48f}, 0, 0, 0));
    _overlay->set_mouse_filter(MouseFilter::STOP);
    _overlay->hide();
    auto* centre = pass_through(_overlay->create_child<CenterContainer>());
    centre->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* overlay_card = card(centre, CREAM);
    overlay_card->add_theme_stylebox_override("panel", flat(CREAM, 24, 30, 24));
    auto* stack = pass_through(overlay_card->create_child<VBoxContainer>("Panel"));
    stack->set_custom_minimum_size({460, 0});
    stack->add_theme_constant_override("separation", 10);
    _title = text_label(stack, 32, 900);
    _title->set_horizontal_alignment(HorizontalAlignment::CENTER);
    // A won rating stands right under the title, larger than the celebrating cats below it.
    _stars = stack->create_child<ResultStars>();
    _stars->hide();
    _celebration = stack->create_child<ResultCelebration>("Celebration");
    _detail = text_label(stack, 18, 600);
    _detail->set_horizontal_alignment(HorizontalAlignment::CENTER);
    _detail->set_autowrap(true);
    _detail->hide();
    _reward = text_label(stack, 17, 800, Color::hex("986321"));
    _reward->set_horizontal_alignment(HorizontalAlignment::CENTER);
    _reward->set_autowrap(true);
    _reward->hide();
    _pause_details = pass_through(stack->create_child<VBoxContainer>("PauseDetails"));
    _queue = text_label(_pause_details, 17, 600, TEAL);
    _queue->set_horizontal_alignment(HorizontalAlignment::CENTER);
    _queue->set_autowrap(true);
    _queue->hide();
    _score = text_label(_pause_details, 16, 600, TEAL);
    _score->set_horizontal_alignment(HorizontalAlignment::CENTER);
    _score->set_autowrap(true);
    _score->hide();
    _next_button = teal_button(stack, tr("Следующий уровень"));
    _next_button->pressed.connect(this, [this] { next_requested.emit(); });
    _next_button->hide();
    _continue_button = teal_button(stack, tr("Продолжить"));
    // Sends the same signal as the header's pause button and the pause key: it asks to flip the
    // pause, not to set it to a given state.
    _continue_button->pressed.connect(this, [this] { pause_requested.emit(); });
    // The sound controls (mute, sound settings, desktop options) go into this row.
    _sound_row = pass_through(stack->create_child<HBoxContainer>("SoundControls"));
    _sound_row->set_alignment(BoxAlignment::CENTER);
    auto* sound = _sound_row->create_child<SoundControls>();
    sound->set_h_size_flags(SIZE_EXPAND_FILL);
    // Restyled to the teal look and the 64-unit height that teal_button gives the overlay's other
    // buttons; the width stays the toggle's own minimum.
    style_button(sound->toggle(), TEAL, Color::hex("47988b"), CREAM, {SoundToggle::MINIMUM_SIZE.x, 64});
    _replay_button = teal_button(stack, tr("Повтор броска"));
    _replay_button->pressed.connect(this, [this] { replay_requested.emit(); });
    _replay_button->hide();
    _restart_button = teal_button(stack, tr("Сыграть заново"));
    _restart_button->pressed.connect(this, [this] { restart_requested.emit(); });
    _menu_button = teal_button(stack, tr("К песочнице"));
    _menu_button->pressed.connect(this, [this] { menu_requested.emit(); });

    // No cat is set yet, so this call fills in the camera hint and stops there. set_loadout calls
    // it again for the ability texts.
    rebuild_hints();
}

// Done here and not in the constructor because both the viewport and the GUI manager are found
// through the tree. The direct update_margins call is needed as well, since the signal reports
// only later changes of size.
void GameHUD::_enter_tree() {
    Viewport::of(*tree()).size_changed.connect(this, [this] { update_margins(); });
    update_margins();
    // The overlay is a modal window whenever it shows (a hidden one is no modal): keyboard focus and
    // Tab stay on its card, and the header, the help toggle and the ability button behind it cannot be
    // reached. The sound and desktop dialogs opened from it go above it.
    GuiManager::of(*tree()).push_modal(_overlay, false);
}

// Undoes the push_modal of _enter_tree, so the GUI manager does not keep a pointer to an overlay
// that has left the tree.
void GameHUD::_exit_tree() {
    if (tree()) GuiManager::of(*tree()).remove_modal(_overlay);
}

// Has to run after each change of either text. It starts from the full sizes each time, so a
// shorter text grows back. If even six steps down is too tall, the smallest size stays.
void GameHUD::fit_cat_texts() {
    // The footer is one slim row in the ground band: where a script's lines stand taller than its
    // room (Nastaliq's ink reaches far above and below), both lines step down a size at a time.
    const float room = FOOTER_HEIGHT - 6.0f;  // the card's margins above and below
    for (int step = 0; step <= 6; ++step) {
        _now->add_theme_font_size_override("font_size", NOW_FONT_SIZE - step);
        _status->add_theme_font_size_override("font_size", STATUS_FONT_SIZE - step);
        if (_now->minimum_size().y + _status->minimum_size().y <= room) break;
    }
}

// Showing the overlay does not move a focus that is already on a control behind it, such as the
// pause button just pressed. That focus is dropped here, while one on the overlay or inside it is
// kept. Call it after the overlay is shown.
void GameHUD::keep_focus_in_overlay() {
    if (!tree()) return;
    GuiManager& gui = GuiManager::of(*tree());
    Control* focused = gui.focused();
    if (focused != nullptr && focused != _overlay && !_overlay->is_ancestor_of(focused))
        gui.set_focus(nullptr);
}

// Adds the screen's unusable edges, converted from screen pixels to view units, to the base
// margins. For a 2400x1080 screen and a 1200x540 view the scale is 0.5: a safe area starting at x
// = 90 and 2250 wide adds 45 on the left and (2400 - 90 - 2250) * 0.5 = 30 on the right. Off
// mobile, or with an empty screen or area, the base margins are returned.
Rect2 GameHUD::safe_margins(Vec2 view, Vec2 screen, Rect2 safe_area, bool mobile) {
    float left = MARGIN_X, top = MARGIN_Y, right = MARGIN_X, bottom = MARGIN_Y;
    if (mobile && screen.x > 0 && screen.y > 0 && safe_area.size.x * safe_area.size.y != 0.0f) {
        const float sx = view.x / screen.x, sy = view.y / screen.y;
        // Clamping at zero keeps a safe area that reaches past the screen's edge from making a
        // margin smaller than its base value.
        left += std::max(0.0f, safe_area.position.x) * sx;
        top += std::max(0.0f, safe_area.position.y) * sy;
        right += std::max(0.0f, screen.x - safe_area.position.x - safe_area.size.x) * sx;
        bottom += std::max(0.0f, screen.y - safe_area.position.y - safe_area.size.y) * sy;
    }
    // Rect2 used as four numbers: left, top, right, bottom.
    return Rect2{{std::floor(left), std::floor(top)}, {std::floor(right), std::floor(bottom)}};
}

// A screen given through set_device_screen wins over the real one. With no display, `screen` stays
// at zero and safe_margins falls back to the base margins.
Rect2 GameHUD::margins_for(Vec2 view) const {
    if (_device) return safe_margins(view, _device->screen, _device->safe_area, _device->mobile);
    Vec2 screen;
    Rect2 safe;
    if (DisplayServer::display_available()) {
        screen = DisplayServer::main().screen_size();
        safe = DisplayServer::main().safe_area();
    }
    return safe_margins(view, screen, safe, PlatformInfo::is_mobile());
}

// The values are remembered, so it may be called before the HUD enters a tree: update_margins does
// nothing then, and _enter_tree applies them.
void GameHUD::set_device_screen(Vec2 screen, Rect2 safe_area, bool mobile) {
    _device = DeviceScreen{screen, safe_area, mobile};
    update_margins();
}

// Computed from the constants and the margins alone, so it needs no finished layout. In the result
// of margins_for, `size.y` is the bottom margin, not a height.
float GameHUD::footer_top(Vec2 view) const { return view.y - margins_for(view).size.y - FOOTER_HEIGHT; }

// Read from the header's actual rectangle, so it depends on the layout having been done. A hidden
// header takes up no room and gives 0.
float GameHUD::header_bottom() const {
    if (_header == nullptr || !_header->is_visible_in_tree()) return 0.0f;
    const Rect2 r = _header->global_rect();
    return r.position.y + r.size.y;
}

// The four numbers are left, top, right and bottom, as safe_margins packs them.
void GameHUD::update_margins() {
    if (!tree()) return;
    const Rect2 m = margins_for(Viewport::of(*tree()).size());
    _margins->set_margins(m.position.x, m.position.y, m.size.x, m.size.y);
}

// Looks at the first bound event only. If that is not a key, the result is nullopt even when a key
// follows later in the list.
std::optional<Key> GameHUD::ability_key() {
    const auto& events = InputMap::singleton().action_events("ability");
    if (events.empty()) return std::nullopt;
    const auto* key = dynamic_cast<const InputEventKey*>(events.front().get());
    if (!key) return std::nullopt;
    return key->physical_key;
}

// Searches the whole list, unlike ability_key, since a pad binding may stand behind a key.
std::optional<JoyButton> GameHUD::pad_button(std::string_view action) {
    for (const auto& event : InputMap::singleton().action_events(action))
        if (const auto* pad = dynamic_cast<const InputEventJoypadButton*>(event.get())) return pad->button;
    return std::nullopt;
}

// Falls back to "E" when no key is found; rebuild_hints compares against the same letter.
std::string GameHUD::ability_key_name() {
    const std::optional<Key> key = ability_key();
    return key ? key_display_name(*key) : std::string("E");
}

// With a par of 3 the text reads three stars for up to 3 shots, two for up to 4, and one for any
// win.
std::string GameHUD::score_text() const {
    // Each threshold is a count of its own: in English par 1 reads "1 shot", par + 1 "2 shots".
    const auto shots = [](int n) {
        return fill_text(tr_n("%d выстр.", "%d выстр.", n), {std::to_string(n)});
    };
    return fill_text(tr("★★★ ≤ %s  ·  ★★ ≤ %s  ·  ★ за победу"), {shots(_par_shots), shots(_par_shots + 1)});
}

// The button is released without emitting `toggled`, so the handler that normally hides the card
// does not run and the card is hidden here directly.
void GameHUD::close_help() {
    _help_button->set_pressed(false, true);
    _help_card->hide();
}

// The cat is stored first because rebuild_hints reads it at the end. A cat without an ability
// action has no ability button and shows the automatic status; any other cat starts over in the
// state before launch.
void GameHUD::set_loadout(const CharacterDefinition& cat, const CharacterDefinition& dog, bool mixed_dogs) {
    _cat = cat;
    _dog = dog;
    _mixed_dogs = mixed_dogs;
    _help_portrait->set_definition(cat);
    _cat_portrait->set_definition(cat);
    _now->set_text(fill_text(tr("Сейчас: %s"), {tr(cat.display_name)}));
    fit_cat_texts();
    _help_name->set_text(tr(cat.display_name));
    _help_description->set_text(cat.description.empty() ? std::string() : tr(cat.description));
    close_help();
    const bool has_ability = !cat.ability_action.empty();
    _ability_button->set_visible(has_ability);
    set_ability_state(has_ability ? AbilityState::BEFORE_LAUNCH : AbilityState::AUTOMATIC);
    rebuild_hints();
}

// The state is remembered so that set_replay can apply it again. During a replay the button is
// disabled even when the ability is ready; when the replay ends, the same state enables it once
// more.
void GameHUD::set_ability_state(AbilityState state) {
    _ability_state = state;
    std::string_view text;
    switch (state) {
        case AbilityState::BEFORE_LAUNCH:
            text = tr_noop("Запусти кота");
            break;
        case AbilityState::READY:
            text = tr_noop("Готово");
            break;
        case AbilityState::USED:
            text = tr_noop("Использовано");
            break;
        case AbilityState::CONTACTED:
            text = tr_noop("После удара недоступно");
            break;
        case AbilityState::AUTOMATIC:
            text = tr_noop("Автоматически");
            break;
        case AbilityState::WAITING:
            text = tr_noop("Подождём, пока всё уляжется…");
            break;
    }
    _status->set_text(tr(text));
    fit_cat_texts();
    _ability_button->set_disabled(state != AbilityState::READY || _replaying);
}

// Shares the menu button's text with set_campaign, which overwrites it when `campaign` is true;
// the later call decides.
void GameHUD::set_editor_preview(bool preview) {
    _editor_preview = preview;
    _menu_button->set_text(preview ? tr("Вернуться в редактор") : tr("К песочнице"));
}

// A par of zero or less means the level has no rating: the score line is hidden here, and
// show_result then leaves out the stars and the thresholds.
void GameHUD::set_campaign(bool campaign, bool has_next, int par_shots) {
    _campaign = campaign;
    _has_next = has_next;
    _par_shots = par_shots;
    _score->set_text(score_text());
    _score->set_visible(par_shots > 0);
    if (campaign) _menu_button->set_text(tr("В главное меню"));
}

// Each name is a source text and is translated by itself before joining. An empty list hides the
// line.
void GameHUD::set_queue(const std::vector<std::string>& names, bool flying) {
    // The arrows point the way the line reads: leftward in right-to-left languages.
    const char* arrow = TranslationServer::singleton().is_layout_rtl() ? " ← " : " → ";
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) joined += arrow;
        joined += tr(names[i]);
    }
    _queue->set_text(fill_text(flying ? tr("Далее: %s") : tr("Отряд: %s"), {joined}));
    _queue->set_visible(!names.empty());
}

// Expects the source text, not a translation: apply_hint recognises the lesson steps by comparing
// it with constants. An empty message brings back the default hint.
void GameHUD::set_tutorial_hint(const std::string& message) {
    _tutorial_hint = message;
    apply_hint();
}

// Chooses one text by priority: after a result nothing changes, a replay has its own line, then a
// tutorial step beats the default hint. Pad wording is handled in a branch of its own, ahead of
// touch and keyboard.
void GameHUD::apply_hint() {
    if (_result_shown) return;
    if (_replaying) {
        _hint->set_text(tr(REPLAY_HINT));
        return;
    }
    if (_pad_ui) {
        // A pad's wording names its buttons: the aim lesson and the default hint name the launch
        // button, the ability step the ability's button.
        const std::string launch = joy_button_display_name(DesktopPreferences::PAD_LAUNCH);
        const std::optional<JoyButton> ability = pad_button("ability");
        std::string shown;
        // The steps with pad wording are tested before the general case, which shows any other
        // tutorial text as it is. An ability step with no pad button bound also ends up in the
        // general case.
        if (_tutorial_hint == RoundHud::AIM_GRAB)
            shown = tr(PAD_AIM_GRAB);
        else if (_tutorial_hint == RoundHud::AIM_PULL)
            shown = fill_text(tr(PAD_AIM_PULL), {launch});
        else if (_tutorial_hint == ABILITY_STEP && ability)
            shown = fill_text(tr(REBOUND_ABILITY_HINT), {joy_button_display_name(*ability)});
        else if (!_tutorial_hint.empty())
            shown = tr(_tutorial_hint);
        else if (_default_hint == DRAG_HINT)
            shown = fill_text(tr(PAD_DRAG_HINT), {launch});
        else if (!_default_hint.empty())
            shown = tr(_default_hint);
        _hint->set_text(shown);
        return;
    }
    std::string m = _tutorial_hint;
    if (_touch_ui && m == ABILITY_STEP) m = ABILITY_STEP_TOUCH;
    std::string shown = !m.empty() ? tr(m) : (_default_hint.empty() ? std::string() : tr(_default_hint));
    // The stock sentence is kept for the E key or when no key is found; any other key gets the
    // sentence that names it. On touch, `m` was already swapped for the touch wording above.
    if (!_touch_ui && m == ABILITY_STEP) {
        const std::optional<Key> key = ability_key();
        if (key && *key != Key::E) shown = fill_text(tr(REBOUND_ABILITY_HINT), {key_display_name(*key)});
    }
    _hint->set_text(shown);
}

void GameHUD::update_status(const std::string& level_title, int cats, int dogs, bool flying) {
    // Closes the help only at the moment a flight begins. Testing `flying` alone would shut it
    // again on each update during the flight, so a player could not open it then.
    if (flying && !_flying) close_help();
    _flying = flying;
    _level->set_text(_editor_preview ? fill_text(tr("Проба  /  %s"), {level_title}) : level_title);
    _counts->set_text(
        fill_text(tr("Кошки: %d   •   Собаки: %d    "), {std::to_string(cats), std::to_string(dogs)}));
    // The drag hint is offered only between throws and outside the campaign. The source text is
    // stored, as apply_hint needs it for its comparison.
    _default_hint = !flying && !_campaign ? std::string(DRAG_HINT) : std::string();
    apply_hint();
}

// Serves both opening and closing. Since the result uses the same card, each call puts away the
// result's parts and brings back the pause's own, whatever `shown` is.
void GameHUD::show_pause(bool shown) {
    _overlay->set_visible(shown);
    if (shown) keep_focus_in_overlay();
    _reward->hide();
    _celebration->stop();
    _stars->hide();
    _sound_row->show();
    _next_button->hide();
    _detail->hide();
    _title->set_text(tr("Передышка"));
    _continue_button->show();
    _replay_button->set_visible(_replay_available);
    _pause_details->show();
    _pause_button->set_text(shown ? tr("Продолжить") : tr("Пауза"));
}

// Kept until show_result reads it, so a call after the result is shown does not change the
// celebration.
void GameHUD::set_result_cast(const std::vector<std::string>& kinds) { _result_cast = kinds; }

// Turns the shared overlay into the final result and takes away the round's controls. The rating
// lines depend on the par, and the next button on the campaign data, both from set_campaign.
void GameHUD::show_result(bool won, int shots_used, int stars) {
    _reward->hide();
    // From here on apply_hint and rebuild_hints return at once, so the texts cleared below stay
    // empty when the input device changes. Nothing in this class sets the flag back.
    _result_shown = true;
    _overlay->show();
    keep_focus_in_overlay();
    _sound_row->hide();
    if (won) {
        // The cast given for the round celebrates; without one the loadout's cat does so alone.
        // With neither, no celebration is started.
        if (!_result_cast.empty()) {
            _celebration->start(_result_cast);
        } else if (_cat) {
            _celebration->start({_cat->id});
        }
    } else {
        _celebration->stop();
    }
    _continue_button->hide();
    _replay_button->set_visible(_replay_available);
    _pause_details->hide();
    _detail->show();
    _pause_button->set_disabled(true);
    _title->set_text(won ? tr("Победа за кошками!") : tr("Ещё одна попытка?"));
    std::string detail = won ? tr("Все собаки выбиты. Отличный бросок!")
                             : tr("Кошки закончились. Попробуй другую траекторию.");
    // The star line of a rated win is drawn large of its own, not as a line of the detail text.
    _stars->set_stars(stars);
    _stars->set_visible(won && _par_shots > 0);
    // On a rated level this replaces the win or loss sentence with the shots used and the
    // thresholds, after a loss as well.
    if (_par_shots > 0)
        detail = fill_text(tr("Выстрелов: %d\n%s"), {std::to_string(shots_used), score_text()});
    _detail->set_text(detail);
    _next_button->set_visible(won && _campaign && _has_next);
    // Winning the last campaign level replaces the ordinary victory title set above.
    if (won && _campaign && !_has_next) _title->set_text(tr("Все уровни пройдены!"));
    _hint->set_text("");
    _help_ability->set_text("");
    _ability_button->hide();
    _queue->hide();
    _score->hide();
    _help_card->hide();
    _help_button->hide();
    _camera_button->hide();
    _camera_hint->hide();
    _cat_card->hide();
}

void GameHUD::set_replay_available(bool available) {
    _replay_available = available;
    // With the overlay hidden, storing the flag is enough: show_pause and show_result read it when
    // they open the card.
    if (_overlay->is_visible()) _replay_button->set_visible(available);
}

// Swaps the pause button for the slow-motion switch and back. The switch is released silently at
// both ends, so no slow_motion_toggled is sent and a receiver has to reset its own speed.
void GameHUD::set_replay(bool replaying) {
    _replaying = replaying;
    _pause_button->set_visible(!replaying);
    _slow_motion_button->set_pressed(false, true);
    _slow_motion_button->set_visible(replaying);
    // Applied again with the same state because the button's enabling also depends on
    // `_replaying`.
    set_ability_state(_ability_state);
    apply_hint();
}

// Passing false means mouse and keyboard, since the pad flag is cleared either way.
void GameHUD::set_touch_ui(bool touch) {
    _touch_ui = touch;
    _pad_ui = false;
    rebuild_hints();
    apply_hint();
}

// Touch and pad wording exclude each other, so turning the pad on clears touch. Turning it off
// leaves the touch flag as it stands.
void GameHUD::set_pad_ui(bool pad) {
    _pad_ui = pad;
    if (pad) _touch_ui = false;
    rebuild_hints();
    apply_hint();
}

// The hints read the bindings from the input map, so call this after the map has taken a new key.
void GameHUD::refresh_desktop_help() {
    rebuild_hints();
    apply_hint();
}

// Rewrites the texts that depend on the input device or the bindings: the camera hint, the ability
// button and the help card's ability line. The camera hint needs no cat and comes first; the rest
// waits for set_loadout.
void GameHUD::rebuild_hints() {
    if (_result_shown) return;
    const std::optional<JoyButton> camera_button = _pad_ui ? pad_button("camera_reset") : std::nullopt;
    if (camera_button)
        _camera_hint->set_text(fill_text(tr(PAD_CAMERA_HINT), {joy_button_display_name(*camera_button)}));
    else
        _camera_hint->set_text(_touch_ui ? tr("Два пальца: масштаб и перемещение двора.")
                                         : tr("Колесо мыши: приблизить или отдалить двор."));
    if (!_cat) return;
    const bool has_ability = !_cat->ability_action.empty();
    // Outside touch the button and the help name what triggers the ability: the pad's button after
    // pad input (while the pad has one bound), else the key.
    const std::optional<JoyButton> pad_ability = _pad_ui ? pad_button("ability") : std::nullopt;
    const std::string key = pad_ability ? joy_button_display_name(*pad_ability) : ability_key_name();
    std::string label = has_ability ? tr(_cat->ability_action) : std::string();
    if (!_touch_ui) label += "  ·  " + key;
    _ability_button->set_text(label);
    // Its label steps down in size where the script's ink would make the button taller than its row.
    for (int size = 18; size >= 14; --size) {
        _ability_button->add_theme_font_size_override("font_size", size);
        if (_ability_button->minimum_size().y <= 56.0f) break;
    }
    std::string hint;
    if (_touch_ui && has_ability) {
        hint = tr("Нажми кнопку способности в полёте, до удара.");
    } else {
        hint = _cat->ability_hint.empty() ? std::string() : tr(_cat->ability_hint);
    }
    // Anything but "E" replaces the cat's own hint with the sentence that names the trigger. `key`
    // may hold a pad button's name here, so pad players get that sentence too.
    if (!_touch_ui && has_ability && key != "E") hint = fill_text(tr(REBOUND_ABILITY_HINT), {key});
    _help_ability->set_text(fill_text(tr("%s: %s"), {tr(_cat->display_name), hint}));
}

// Adds a line to the present detail text, so it belongs after show_result, which would overwrite
// it. Each call adds the line again.
void GameHUD::set_save_warning() {
    _detail->set_text(_detail->text() + "\n" +
                      tr("Не удалось записать прогресс. Результат сохранён до закрытия игры."));
}

// Call it after show_result, which hides this label. An empty list, or a first id the catalog does
// not know, shows nothing; that check also guarantees that `titles` has a first entry to read
// below.
void GameHUD::show_rewards(const std::vector<std::string>& reward_ids) {
    if (reward_ids.empty()) return;
    const int index = RewardCatalog::index_of(reward_ids.front());
    if (index < 0) return;
    // Every reward is named, up to MAX_NAMED_REWARDS; the rest are counted as "+N".
    std::vector<std::string> titles;
    for (const std::string& id : reward_ids) {
        const int i = RewardCatalog::index_of(id);
        if (i >= 0) titles.push_back(tr(RewardCatalog::TITLES[static_cast<size_t>(i)]));
    }
    std::string names = titles.front();
    // With a limit of 3 and five titles, three are named and "+2" follows. The names are joined
    // through a translated pattern, so the separator follows the language.
    const std::size_t named = std::min(titles.size(), MAX_NAMED_REWARDS);
    for (std::size_t i = 1; i < named; ++i) names = fill_text(tr("%s, %s"), {names, titles[i]});
    if (titles.size() > named) names += " " + fill_text(tr("+%d"), {std::to_string(titles.size() - named)});
    _reward->set_text(fill_text(tr("Новые награды: %d"), {std::to_string(reward_ids.size())}) + " · " +
                      names);
    _reward->show();
}

// Watches which device was used last and switches the wording to match. It marks no event as
// handled, so the press still does its work elsewhere. Releases are ignored.
void GameHUD::_input(InputEvent& event) {
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->pressed) set_touch_ui(true);
    } else if (auto* mouse = dynamic_cast<InputEventMouseButton*>(&event)) {
        // A tap may also arrive as an emulated mouse press; counting it would switch the touch
        // wording off right after the tap turned it on.
        if (mouse->pressed && !mouse->emulated_from_touch) set_touch_ui(false);
    } else if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
        if (key->pressed) set_touch_ui(false);
    } else if (auto* button = dynamic_cast<InputEventJoypadButton*>(&event)) {
        // Skipped while the pad wording is already on, so a stream of pad events does not rebuild
        // the texts each time.
        if (button->pressed && !_pad_ui) set_pad_ui(true);
    } else if (auto* motion = dynamic_cast<InputEventJoypadMotion*>(&event)) {
        // A stick or trigger is past its dead zone whenever it reads anything but 0.
        if (motion->value != 0.0f && !_pad_ui) set_pad_ui(true);
    }
}

// Gets the keys and pad buttons that nothing took earlier. The chain emits at most one signal per
// event, so if one key is bound to two actions, the earlier test wins: restart, pause, ability,
// camera.
void GameHUD::_unhandled_input(InputEvent& event) {
    // Keys count without auto-repeat and modifiers; pad buttons have neither.
    auto* key = dynamic_cast<InputEventKey*>(&event);
    auto* pad = dynamic_cast<InputEventJoypadButton*>(&event);
    if (key != nullptr && (!key->pressed || key->echo || key->modifiers.any())) return;
    if (pad != nullptr && !pad->pressed) return;
    if (key == nullptr && pad == nullptr) return;
    const InputMap& map = InputMap::singleton();
    if (map.event_is_action(event, "restart")) {
        event.set_handled();
        restart_requested.emit();
    } else if (map.event_is_action(event, "pause")) {
        event.set_handled();
        pause_requested.emit();
    } else if (map.event_is_action(event, "ability")) {
        event.set_handled();
        ability_requested.emit();
    } else if (map.has_action("camera_reset") && map.event_is_action(event, "camera_reset")) {
        // The has_action test in front lets an input map without this action pass through
        // untouched.
        event.set_handled();
        camera_reset_requested.emit();
    }
}

}  // namespace khv::game
