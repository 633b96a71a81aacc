/*
 * Builds a hero picking screen on its first entry into the tree, then keeps it current by
 * rebuilding one row of cards. Tabs, paging buttons, Page Up and Page Down, and outside calls lead
 * to show_page, which frees the old cards, makes those of the page asked for and hands over to
 * _refresh_looks for texts and colours. Picking a hero on the page shown only refreshes looks. The
 * shown species, the two chosen ids and parallel lists of card parts are the shared state, and the
 * lists must stay in step. The action buttons only emit signals.
 */
#include "game/ui/roster_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "game/data/character_catalog.h"
#include "game/ui/character_portrait.h"
#include "game/ui/hero_card.h"
#include "game/ui/menu_icon.h"
#include "game/ui/sound_toggle.h"
#include "platform/app/display_server.h"
#include "platform/app/platform_info.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/io/utf8.h"
#include "platform/render/canvas.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// These four texts are only marked for translation here; tr looks them up at the time of use, so
// they must stay identical to the translation keys.
constexpr std::string_view CHOSEN = tr_noop("В команде  ✓");
constexpr std::string_view CHOOSE = tr_noop("Выбрать  →");
// Filled in the order range, roster size, page, page count. show_page searches for the exact piece
// "%d / %d", so a translation that spaces it differently is still filled but loses its
// left-to-right isolation.
constexpr std::string_view PAGE_LINE = tr_noop("%s из %d  ·  %d / %d");
constexpr std::string_view SUMMARY = tr_noop("%s    ×    %s");
// The layout's key codes of Page Up and Page Down (a key without a character has its place's code
// with bit 30 set).
constexpr int32_t PAGE_UP_CODE = 0x4000004B;
constexpr int32_t PAGE_DOWN_CODE = 0x4000004E;

const Color BORDER = Color::hex("dedfca");
// Serves as the resting fill of the species tabs too, so a change here shows on more than hovered
// controls.
const Color HOVER = Color::hex("fffaf0");
const Color CHOOSE_PILL = Color::hex("edf1e5");

StyleBox flat(Color color, float radius, float margin_x, float margin_y) {
    StyleBox box;
    box.bg_color = color;
    box.set_corner_radius_all(radius);
    // Entries 0 and 2 are the horizontal margins, 1 and 3 the vertical ones.
    box.content_margin[0] = box.content_margin[2] = margin_x;
    box.content_margin[1] = box.content_margin[3] = margin_y;
    return box;
}

StyleBox bordered(Color color, float radius, float margin, float border, Color border_color) {
    StyleBox box = flat(color, radius, margin, margin);
    box.set_border_width_all(border);
    box.border_color = border_color;
    return box;
}

// The focus ring every control of this screen shows: 3 units of orange around its edge.
StyleBox focus_ring(float radius) {
    // The ring's corner is 2 units rounder than the control's, so a card of radius 22 gets a ring
    // of radius 24. Its centre is not drawn, which leaves the control's own look visible inside.
    StyleBox box = bordered(Color{0, 0, 0, 0}, radius + 2.0f, 0.0f, 3.0f, RosterMenu::ORANGE);
    box.draw_center = false;
    return box;
}

// The normal, hover, pressed and disabled boxes share one radius and one set of margins, so the
// text does not shift when the state changes. The overrides are plain settings that a later call
// replaces: _build_tabs relies on this to give its tabs another pressed look after calling here.
void style_button(Button* button, Color normal, Color hover, Color text, Vec2 minimum, int font_size = 18) {
    button->add_theme_stylebox_override("normal", flat(normal, 18, 16, 8));
    button->add_theme_stylebox_override("hover", flat(hover, 18, 16, 8));
    button->add_theme_stylebox_override("pressed", flat(normal.darkened(0.12f), 18, 16, 8));
    button->add_theme_stylebox_override("disabled", flat(normal.lerp(RosterMenu::CREAM, 0.6f), 18, 16, 8));
    button->add_theme_stylebox_override("focus", focus_ring(18));
    button->add_theme_color_override("font_color", text);
    button->add_theme_color_override("font_hover_color", text);
    button->add_theme_color_override("font_pressed_color", text);
    button->add_theme_color_override("font_disabled_color", text.lerp(RosterMenu::CREAM, 0.5f));
    button->add_theme_font_size_override("font_size", font_size);
    button->add_theme_font_weight_override("font", 800);
    button->set_custom_minimum_size(minimum);
    button->set_cursor_shape(CursorShape::POINTING_HAND);
}

// The parent owns the label; the returned pointer is only borrowed. Ignoring the mouse matters
// inside cards, where a label would otherwise take the click meant for the card beneath it.
Label* text_label(Control* parent, std::string text, int font_size, int weight, Color color) {
    auto* label = parent->create_child<Label>(std::move(text));
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_font_weight_override("font", weight);
    label->add_theme_color_override("font_color", color);
    label->set_mouse_filter(MouseFilter::IGNORE);
    return label;
}

// Sizes the labels of one row down together, a twentieth at a time and to no less than 60 %, until
// their heights (summed when `stacked`, else the tallest) stand within `room` units: Nastaliq's lines
// stand far taller than other scripts' at the same size, and the header and the footer band keep their
// height so that the card row keeps its room.
void fit_to_height(const std::vector<std::pair<Label*, int>>& labels, float room, bool stacked,
                   float separation = 0.0f) {
    for (int step = 0; step <= 8; ++step) {
        // Step 0 is the full size, so a label shrunk for a long text grows back when a shorter one
        // is fitted. For size 34, step 3 gives 34 × 0.85 = 28.9, rounded to 29. If even step 8 is
        // too tall, the labels stay at 60 % and exceed the room.
        const float scale = 1.0f - 0.05f * static_cast<float>(step);
        float height = 0.0f;
        for (const auto& [label, size] : labels) {
            label->add_theme_font_size_override(
                "font_size", static_cast<int>(std::lround(static_cast<float>(size) * scale)));
            // Measured after the override above, so the height belongs to the size being tried.
            const float h = label->minimum_size().y;
            height = stacked ? height + h : std::max(height, h);
        }
        // Gaps lie only between labels: two labels with a separation of 2 add 2 units. The size
        // check also keeps the unsigned subtraction from wrapping on an empty list.
        if (stacked && labels.size() > 1) height += separation * static_cast<float>(labels.size() - 1);
        if (height <= room) return;
    }
}

// Lets the pointer reach the control behind. It returns its argument with the type unchanged, so
// it can wrap create_child in one expression.
template <class T>
T* pass_through(T* control) {
    control->set_mouse_filter(MouseFilter::IGNORE);
    return control;
}

// Takes the free width of a row, which pushes the children added after it to the far end.
Control* spacer(Control* parent) {
    auto* gap = pass_through(parent->create_child<Control>());
    gap->set_h_size_flags(SIZE_EXPAND_FILL);
    return gap;
}

// A small pill with one centred line.
PanelContainer* pill(Control* parent, const std::string& text, Color background, Color color,
                     Label** label_out) {
    // The panel shrinks to its text and is centred rather than stretched. The label is handed out
    // because the cards' pills are made empty and get their text later from _refresh_looks.
    auto* panel = pass_through(parent->create_child<PanelContainer>());
    panel->add_theme_stylebox_override("panel", flat(background, 14, 12, 5));
    panel->set_h_size_flags(SIZE_SHRINK_CENTER);
    Label* label = text_label(panel, text, 15, 700, color);
    label->set_horizontal_alignment(HorizontalAlignment::CENTER);
    if (label_out != nullptr) *label_out = label;
    return panel;
}

const std::vector<CharacterDefinition>& roster_of(std::string_view species) {
    // Anything but "dog" means the cats; show_species lets no third value into _species.
    return species == "dog" ? CharacterCatalog::DOGS() : CharacterCatalog::CATS();
}

int position_in(const std::vector<CharacterDefinition>& roster, std::string_view id) {
    for (size_t i = 0; i < roster.size(); ++i)
        if (roster[i].id == id) return static_cast<int>(i);
    return -1;
}

// A paw print: a pad and four toes around the print's centre, turned by `angle`.
void paw_print(Canvas& canvas, Vec2 centre, float angle, Color color) {
    // The circles are placed relative to the print's centre, which works only while this transform
    // is set. Without the reset at the end, the arcs that _draw paints next would be moved and
    // turned as well.
    canvas.set_transform(centre, angle);
    canvas.draw_circle({0, 6}, 14.0f, color);
    for (Vec2 toe : {Vec2{-18, -11}, Vec2{-6, -21}, Vec2{8, -21}, Vec2{20, -9}})
        canvas.draw_circle(toe, 6.5f, color);
    canvas.reset_transform();
}

}  // namespace

// No controls are made here. The selection and the species can therefore be set before the menu
// enters the tree, and the first build then opens the matching page.
RosterMenu::RosterMenu(std::string name) : Control(std::move(name)) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The roster stays usable while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
    set_process_unhandled_input(true);
}

RosterMenu::~RosterMenu() = default;

// --- Selection and paging ---

const std::string& RosterMenu::_selected_of_shown() const {
    return _species == "dog" ? selected_dog_id : selected_cat_id;
}

int RosterMenu::selected_page() const {
    // With 4 cards to a page, for example, a hero at position 6 is on page 6 / 4 = 1, counted from
    // 0. An id missing from the roster gives the first page.
    const int at = position_in(roster_of(_species), _selected_of_shown());
    return at < 0 ? 0 : at / CARDS_PER_PAGE;
}

// The two ids are checked separately: an unknown one leaves the earlier choice of that species
// alone while the other still takes effect. Unlike select_character, this emits no
// selection_changed.
void RosterMenu::set_selection(std::string_view cat_id, std::string_view dog_id) {
    if (position_in(CharacterCatalog::CATS(), cat_id) >= 0) selected_cat_id = std::string(cat_id);
    if (position_in(CharacterCatalog::DOGS(), dog_id) >= 0) selected_dog_id = std::string(dog_id);
    if (_built) show_page(selected_page());
}

// Opens the page holding that species' chosen hero, not the page last viewed. Pressing the tab
// already shown therefore also returns to the chosen hero.
void RosterMenu::show_species(std::string_view species) {
    if (species != "cat" && species != "dog") return;
    _species = std::string(species);
    if (_built) show_page(selected_page());
}

void RosterMenu::select_character(std::string_view id) {
    const std::vector<CharacterDefinition>& roster = roster_of(_species);
    const int at = position_in(roster, id);
    if (at < 0) return;
    (_species == "dog" ? selected_dog_id : selected_cat_id) = std::string(id);
    if (_built) {
        // A click comes from a card on the shown page. Rebuilding the row then would free the card
        // whose pressed handler is still running, so show_page is called only for a hero on
        // another page.
        if (std::find(_card_ids.begin(), _card_ids.end(), id) != _card_ids.end())
            _refresh_looks();
        else
            show_page(at / CARDS_PER_PAGE);
    }
    // Emitted last, when the ids and the looks already agree, and also when the hero was chosen
    // before. Listeners get both ids, whichever one changed.
    selection_changed.emit(selected_cat_id, selected_dog_id);
}

void RosterMenu::show_page(int index) {
    if (!_built) return;
    const std::vector<CharacterDefinition>& roster = roster_of(_species);
    const int size = static_cast<int>(roster.size());
    // Rounds up: with 4 cards to a page, 10 heroes give (10 + 3) / 4 = 3 pages. An empty roster
    // still counts as one page, which keeps the clamp below valid.
    page_count = std::max(1, (size + CARDS_PER_PAGE - 1) / CARDS_PER_PAGE);
    // Callers may pass a page before the first or past the last, as the Page Up and Page Down
    // handler does at either end.
    current_page = std::clamp(index, 0, page_count - 1);

    // Focus has to be read before the old cards go. The removal below walks a copy of the child
    // list, since removing a child changes the list itself.
    bool had_focus = false;
    for (HeroCard* card : card_buttons) had_focus = had_focus || card->has_focus();
    // The row is rebuilt whole: the old cards leave the tree now (the focus with them) and are freed.
    for (Node* slot : std::vector<Node*>(_card_row->children())) _card_row->remove_child(slot).reset();
    // These lists hold plain pointers into the cards just freed, so they are emptied together
    // before _make_card fills them again.
    card_buttons.clear();
    _card_ids.clear();
    _status_labels.clear();
    _status_pills.clear();
    _portraits.clear();

    // With 4 cards to a page and 10 heroes, page 2 runs from 8 up to but not including 10: two
    // cards, then two spacers.
    const int first = current_page * CARDS_PER_PAGE;
    const int end = std::min(first + CARDS_PER_PAGE, size);
    for (int i = first; i < end; ++i) card_buttons.push_back(_make_card(roster[static_cast<size_t>(i)].id));
    for (int i = end - first; i < CARDS_PER_PAGE; ++i) {
        // Empty slots keep the cards of a short last page as wide as on a full one.
        auto* gap = pass_through(_card_row->create_child<Control>("Spacer"));
        gap->set_custom_minimum_size({CARD_MIN_WIDTH, 0});
        gap->set_h_size_flags(SIZE_EXPAND_FILL);
    }

    previous_page_button->set_disabled(current_page == 0);
    next_page_button->set_disabled(current_page >= page_count - 1);
    // The range and the "n / m" fraction read left to right inside a right-to-left line; the range's dash
    // would otherwise turn "1–3" into "3–1".
    const TranslationServer& texts = TranslationServer::singleton();
    // A page with a single hero shows one number instead of a range such as "9–9".
    const std::string range = texts.ltr_isolate(
        end - first == 1 ? std::to_string(end) : std::to_string(first + 1) + "–" + std::to_string(end));
    // The isolation wraps the placeholders before they are filled, because afterwards there would
    // be no fixed text to search for.
    std::string line = tr(PAGE_LINE);
    if (const size_t at = line.find("%d / %d"); at != std::string::npos)
        line.replace(at, 7, texts.ltr_isolate("%d / %d"));
    page_label->set_text(fill_text(
        line, {range, std::to_string(size), std::to_string(current_page + 1), std::to_string(page_count)}));
    // New cards have empty status pills until this call. Focus moves only afterwards, and only if
    // a removed card had it, so paging with the buttons does not pull focus away from them.
    _refresh_looks();
    if (had_focus && !card_buttons.empty()) card_buttons.front()->grab_focus();
}

// Includes the spacers of a short page, unlike card_buttons, and is empty before the menu is
// built.
std::vector<Control*> RosterMenu::card_slots() const {
    std::vector<Control*> slots;
    if (_card_row == nullptr) return slots;
    for (Node* n : _card_row->children())
        if (auto* c = dynamic_cast<Control*>(n)) slots.push_back(c);
    return slots;
}

void RosterMenu::_refresh_looks() {
    // A toggle button flips itself when clicked, so both tabs are set from _species here;
    // otherwise a click on the shown tab would leave it looking unselected.
    for (const auto& [species, tab] : species_buttons) {
        tab->set_pressed(species == _species, true);
        tab->queue_redraw();
    }
    _section->set_text(tr(_species == "dog" ? "КТО ЗАЩИЩАЕТ ДВОР?" : "10 КОШЕК · 10 СПОСОБНОСТЕЙ"));
    const std::string& chosen = _selected_of_shown();
    // Position i means the same card in the buttons, ids, labels and pills.
    for (size_t i = 0; i < card_buttons.size(); ++i) {
        const bool on = _card_ids[i] == chosen;
        card_buttons[i]->set_pressed(on, true);
        card_buttons[i]->queue_redraw();
        _status_labels[i]->set_text(tr(on ? CHOSEN : CHOOSE));
        _status_labels[i]->add_theme_color_override("font_color", on ? CREAM : TEAL);
        _status_pills[i]->add_theme_stylebox_override("panel", flat(on ? TEAL : CHOOSE_PILL, 14, 12, 5));
        _status_pills[i]->queue_redraw();
    }
    // The cat comes first, then the dog, whichever species is shown. The names change the line's
    // height, so it is fitted again on each refresh.
    _summary->set_text(
        fill_text(tr(SUMMARY), {tr(CharacterCatalog::find_cat(selected_cat_id).display_name),
                                tr(CharacterCatalog::find_dog(selected_dog_id).display_name)}));
    // The two lines stand within the footer buttons' height.
    fit_to_height({{_summary, SUMMARY_FONT_SIZE}, {_summary_note, SUMMARY_NOTE_FONT_SIZE}}, FOOTER_TEXT_ROOM,
                  true, 2.0f);
}

// --- Building ---

void RosterMenu::_enter_tree() {
    // Controls are built once and survive leaving the tree, while margins are worked out on each
    // entry because the size or the screen may have changed meanwhile.
    if (!_built) _build();
    _update_margins();
}

void RosterMenu::_build() {
    _margins = pass_through(create_child<MarginContainer>("Margins"));
    _margins->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    auto* column = pass_through(_margins->create_child<VBoxContainer>("Content"));
    column->add_theme_constant_override("separation", 12);
    _build_header(column);
    _build_tabs(column);

    _scroll = column->create_child<ScrollContainer>("Cards");
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    // A little room around the row inside the scroll area's clip, for the focus ring outside a card.
    auto* room = pass_through(_scroll->create_child<MarginContainer>("RowMargins"));
    room->set_margin_all(4);
    _card_row = pass_through(room->create_child<HBoxContainer>("Row"));
    // Connected before any card exists; _fit_portraits returns early while the card list is empty.
    _scroll->resized.connect(this, [this] { _fit_portraits(); });
    _card_row->add_theme_constant_override("separation", 18);

    auto* paging = pass_through(column->create_child<HBoxContainer>("Paging"));
    paging->add_theme_constant_override("separation", 12);
    previous_page_button = paging->create_child<Button>(tr("← Назад"), "Previous");
    style_button(previous_page_button, PAPER, HOVER, TEAL, {176, 64});
    previous_page_button->set_tooltip_text(tr("Предыдущие герои · Page Up"));
    previous_page_button->pressed.connect(this, [this] { show_page(current_page - 1); });
    page_label = text_label(paging, {}, 17, 700, MUTED);
    page_label->set_h_size_flags(SIZE_EXPAND_FILL);
    page_label->set_horizontal_alignment(HorizontalAlignment::CENTER);
    page_label->set_vertical_alignment(VerticalAlignment::CENTER);
    page_label->set_v_size_flags(SIZE_FILL);
    next_page_button = paging->create_child<Button>(tr("Дальше →"), "Next");
    style_button(next_page_button, PAPER, HOVER, TEAL, {176, 64});
    next_page_button->set_tooltip_text(tr("Следующие герои · Page Down"));
    next_page_button->pressed.connect(this, [this] { show_page(current_page + 1); });

    _build_footer(column);
    // show_page does nothing until this is set, and its refresh needs the tabs, section line, page
    // label and footer. The flag therefore comes after those parts and before the first page.
    _built = true;
    show_page(selected_page());
}

void RosterMenu::_build_header(Control* column) {
    auto* header = pass_through(column->create_child<HBoxContainer>("Header"));
    header->add_theme_constant_override("separation", 14);
    auto* mark = header->create_child<MenuIcon>("paw");
    mark->set_color(TEAL);
    mark->set_custom_minimum_size({44, 44});
    mark->set_v_size_flags(SIZE_SHRINK_CENTER);
    Label* title = text_label(header, Utf8::to_upper(tr("Хвостобой")), 34, 900, INK);
    title->set_v_size_flags(SIZE_SHRINK_CENTER);
    spacer(header);
    Label* heading = text_label(header, tr("ПЕСОЧНИЦА\nПробуй героев и способности"), 16, 700, TEAL);
    heading->set_horizontal_alignment(HorizontalAlignment::END);
    heading->set_v_size_flags(SIZE_SHRINK_CENTER);
    // The wordmark and the heading stand within the sound toggle's height.
    fit_to_height({{title, 34}}, HEADER_TEXT_ROOM, false);
    // Fitted apart from the title, so a tall two-line heading does not shrink the wordmark with
    // it.
    fit_to_height({{heading, 16}}, HEADER_TEXT_ROOM, false);
    _sound_toggle = header->create_child<SoundToggle>();
    _sound_toggle->set_v_size_flags(SIZE_SHRINK_CENTER);
}

void RosterMenu::_build_tabs(Control* column) {
    auto* tabs = pass_through(column->create_child<HBoxContainer>("Tabs"));
    tabs->add_theme_constant_override("separation", 10);
    const std::array<std::pair<const char*, std::string>, 2> entries{
        {{"cat", tr("Кошки")}, {"dog", tr("Собаки")}}};
    for (const auto& [species, text] : entries) {
        // The string_view makes this a comparison of characters; two const char pointers would be
        // compared by address.
        auto* tab =
            tabs->create_child<Button>(text, species == std::string_view("cat") ? "CatsTab" : "DogsTab");
        tab->set_toggle_mode(true);
        style_button(tab, HOVER, CREAM, TEAL, {176, 56});
        // Pressed is the look of the tab shown: teal with cream text.
        tab->add_theme_stylebox_override("pressed", flat(TEAL, 18, 16, 8));
        tab->add_theme_color_override("font_pressed_color", CREAM);
        // The handler keeps its own copy of the id, which outlasts the loop variable.
        const std::string id = species;
        tab->pressed.connect(this, [this, id] { show_species(id); });
        species_buttons[id] = tab;
    }
    spacer(tabs);
    _section = text_label(tabs, {}, 16, 800, MUTED);
    _section->set_v_size_flags(SIZE_SHRINK_CENTER);
}

void RosterMenu::_build_footer(Control* column) {
    auto* band = pass_through(column->create_child<PanelContainer>("Footer"));
    band->add_theme_stylebox_override("panel", flat(INK, 22, 20, 12));
    auto* row = pass_through(band->create_child<HBoxContainer>());
    row->add_theme_constant_override("separation", 12);
    auto* words = pass_through(row->create_child<VBoxContainer>());
    words->set_h_size_flags(SIZE_EXPAND_FILL);
    words->set_v_size_flags(SIZE_SHRINK_CENTER);
    words->add_theme_constant_override("separation", 2);
    _summary = text_label(words, {}, SUMMARY_FONT_SIZE, 800, CREAM);
    // With the ellipsis and the small minimum width, long hero names are cut short instead of
    // pushing the footer buttons out of the row.
    _summary->set_ellipsis(true);
    _summary->set_custom_minimum_size({60, 0});
    _summary_note =
        text_label(words, tr("Герои для песочницы"), SUMMARY_NOTE_FONT_SIZE, 600, CREAM.lerp(INK, 0.35f));

    campaign_button = row->create_child<Button>(tr("В меню"), "Campaign");
    style_button(campaign_button, INK.lightened(0.14f), INK.lightened(0.24f), CREAM, {190, 60});
    campaign_button->set_tooltip_text(tr("Шесть дворов, смешанные отряды и звёзды за прохождение"));
    campaign_button->pressed.connect(this, [this] { campaign_requested.emit(); });
    editor_button = row->create_child<Button>(tr("Редактор"), "Editor");
    style_button(editor_button, INK.lightened(0.14f), INK.lightened(0.24f), CREAM, {160, 60});
    editor_button->set_tooltip_text(tr("Создать свой уровень и попробовать его в бою"));
    editor_button->pressed.connect(this, [this] { editor_requested.emit(); });
    play_button = row->create_child<Button>(tr("Свободный бой"), "Play");
    style_button(play_button, ORANGE, ORANGE.lightened(0.15f), INK, {208, 60}, 20);
    // The ids are read when the button is pressed, so the signal carries the current choice and
    // not the one at build time.
    play_button->pressed.connect(this, [this] { play_requested.emit(selected_cat_id, selected_dog_id); });
}

// Adds the card to the end of the row and one entry to each of the portrait, pill, label and id
// lists; the caller adds the button itself. A part added to a card that changes with selection
// needs the same treatment.
HeroCard* RosterMenu::_make_card(const std::string& id) {
    const CharacterDefinition& hero =
        _species == "dog" ? CharacterCatalog::find_dog(id) : CharacterCatalog::find_cat(id);
    auto* card = _card_row->create_child<HeroCard>(id, "Card");
    card->set_custom_minimum_size({CARD_MIN_WIDTH, CARD_MIN_HEIGHT});
    card->set_h_size_flags(SIZE_EXPAND_FILL);
    card->set_cursor_shape(CursorShape::POINTING_HAND);
    card->set_focus_mode(FocusMode::ALL);
    card->set_tooltip_text(tr(hero.ability_hint));
    card->add_theme_stylebox_override("normal", bordered(PAPER, 22, 14, 1, BORDER));
    card->add_theme_stylebox_override("hover", bordered(HOVER, 22, 14, 1, BORDER));
    card->add_theme_stylebox_override("pressed", bordered(PAPER, 22, 14, 3, ORANGE));
    card->add_theme_stylebox_override("focus", focus_ring(22));
    card->pressed.connect(this, [this, id] { select_character(id); });

    auto* body = pass_through(card->create_child<VBoxContainer>("Body"));
    body->add_theme_constant_override("separation", 6);
    auto* portrait = body->create_child<CharacterPortrait>("Portrait");
    portrait->set_definition(hero);
    // Starts from the height last fitted, so turning the page does not bring back portraits too
    // tall for the row.
    portrait->set_custom_minimum_size({0, _portrait_height});
    _portraits.push_back(portrait);
    Label* name = text_label(body, tr(hero.display_name), 21, 900, INK);
    name->set_ellipsis(true);
    name->set_horizontal_alignment(HorizontalAlignment::CENTER);
    name->set_custom_minimum_size({40, 0});
    auto* tag = pass_through(body->create_child<PanelContainer>("Tagline"));
    tag->add_theme_stylebox_override("panel", flat(hero.accent_color.lerp(CREAM, 0.86f), 10, 10, 3));
    tag->set_h_size_flags(SIZE_SHRINK_CENTER);
    text_label(tag, tr(hero.tagline), 14, 700, hero.accent_color.darkened(0.25f));
    Label* description = text_label(body, tr(hero.description), 14, 400, INK.lerp(MUTED, 0.4f));
    description->set_autowrap(true);
    description->set_horizontal_alignment(HorizontalAlignment::CENTER);
    // The description takes the spare height, which keeps the status pills at the bottom of cards
    // with texts of different length.
    description->set_v_size_flags(SIZE_EXPAND_FILL);
    // A wrapped text's height depends on its width, so it gets a floor close to the card's own.
    // The card's side margins take 2 × 14 = 28 of the 40 units left out.
    description->set_custom_minimum_size({CARD_MIN_WIDTH - 40.0f, 0});
    Label* status = nullptr;
    _status_pills.push_back(pill(body, {}, CHOOSE_PILL, TEAL, &status));
    _status_labels.push_back(status);
    _card_ids.push_back(id);
    return card;
}

void RosterMenu::_fit_portraits() {
    // Cards taller than the row's room hide their status pills below the fold: the portraits give up
    // what the cards' own content adds above their minimum height, and take it back when room returns.
    if (_scroll == nullptr || card_buttons.empty() || _scroll->size().y <= 0.0f) return;
    const auto* row = _card_row != nullptr ? dynamic_cast<const Control*>(_card_row->parent()) : nullptr;
    if (row == nullptr) return;
    // Positive when the row, including its 4-unit margins, is taller than the scroll area, and
    // negative when there is room to spare.
    const float overflow = row->minimum_size().y - _scroll->size().y;
    float height = _portrait_height;
    if (overflow > 0.0f) {
        float card = 0.0f;
        for (const HeroCard* c : card_buttons) card = std::max(card, c->minimum_size().y);
        // The card's own minimum height holds below this point, so shrinking portraits further
        // would gain nothing. With an overflow of 30 and a tallest card 20 above the minimum,
        // portraits lose 20 and the remaining 10 is left to scrolling.
        const float reducible = std::max(0.0f, card - CARD_MIN_HEIGHT);
        height = _portrait_height - std::min(overflow, reducible);
    } else {
        // Overflow is zero or negative here, so subtracting it enlarges the portraits: -15 gives
        // 15 units back, up to the limit below.
        height = _portrait_height - overflow;
    }
    height = std::floor(std::clamp(height, PORTRAIT_MIN_HEIGHT, PORTRAIT_HEIGHT));
    // New portrait heights can cause another layout pass and bring control back here; stopping on
    // an unchanged height ends that cycle.
    if (height == _portrait_height) return;
    _portrait_height = height;
    for (CharacterPortrait* portrait : _portraits) portrait->set_custom_minimum_size({0, height});
}

// --- Margins, keys, background ---

Rect2 RosterMenu::margins_for(Vec2 menu, Vec2 screen, Rect2 safe_area, bool mobile) {
    // Centres the content in a large menu and keeps at least 24 units at the sides and 20 at the
    // top and bottom in a small one.
    float left = std::max(24.0f, (menu.x - CONTENT_WIDTH) / 2.0f);
    float right = left;
    float top = std::max(20.0f, (menu.y - CONTENT_HEIGHT) / 2.0f);
    float bottom = top;
    // A screen without size would divide by zero, and a safe area without area is taken as
    // unknown; either way the plain margins stand.
    if (mobile && screen.x > 0 && screen.y > 0 && safe_area.size.x * safe_area.size.y != 0.0f) {
        // Converts screen units to menu units. A menu 1000 wide on a screen 2000 wide has a factor
        // of 0.5, so an inset of 100 on the left asks for 100 × 0.5 + 20 = 70. The larger of that
        // and the plain margin wins.
        const float sx = menu.x / screen.x, sy = menu.y / screen.y;
        left = std::max(left, std::max(0.0f, safe_area.position.x) * sx + 20.0f);
        top = std::max(top, std::max(0.0f, safe_area.position.y) * sy + 20.0f);
        right =
            std::max(right, std::max(0.0f, screen.x - safe_area.position.x - safe_area.size.x) * sx + 20.0f);
        bottom =
            std::max(bottom, std::max(0.0f, screen.y - safe_area.position.y - safe_area.size.y) * sy + 20.0f);
    }
    // The result is four margins, not a rectangle: position holds left and top, size holds right
    // and bottom. _update_margins unpacks it in that order.
    return Rect2{{std::floor(left), std::floor(top)}, {std::floor(right), std::floor(bottom)}};
}

Rect2 RosterMenu::margins() const {
    // Values given to set_device_screen replace the real display's from then on. With neither,
    // screen and safe area stay zero and only the plain margins apply.
    if (_device) return margins_for(size(), _device->screen, _device->safe_area, _device->mobile);
    Vec2 screen;
    Rect2 safe;
    if (DisplayServer::display_available()) {
        screen = DisplayServer::main().screen_size();
        safe = DisplayServer::main().safe_area();
    }
    return margins_for(size(), screen, safe, PlatformInfo::is_mobile());
}

void RosterMenu::set_device_screen(Vec2 screen, Rect2 safe_area, bool mobile) {
    _device = DeviceScreen{screen, safe_area, mobile};
    _update_margins();
}

void RosterMenu::_update_margins() {
    // A size change can arrive before the first build, when there is no container to adjust.
    if (_margins == nullptr) return;
    const Rect2 m = margins();
    _margins->set_margins(m.position.x, m.position.y, m.size.x, m.size.y);
}

void RosterMenu::_resized() {
    _update_margins();
    // The background is placed from the menu's size, so it has to be drawn again.
    queue_redraw();
}

void RosterMenu::_unhandled_input(InputEvent& event) {
    auto* key = dynamic_cast<InputEventKey*>(&event);
    // Key repeats are ignored, so holding the key down turns one page only.
    if (key == nullptr || !key->pressed || key->echo || !_built) return;
    // Either the physical key or the layout's code is enough.
    const bool up = key->physical_key == Key::PAGE_UP || key->key == PAGE_UP_CODE;
    const bool down = key->physical_key == Key::PAGE_DOWN || key->key == PAGE_DOWN_CODE;
    if (!up && !down) return;
    show_page(current_page + (down ? 1 : -1));
    // Paging by key puts focus on the first card even if no card had it before, so the keyboard
    // can carry on from there. Other keys returned above without being marked as handled.
    if (!card_buttons.empty()) card_buttons.front()->grab_focus();
    event.set_handled();
}

void RosterMenu::_draw(Canvas& canvas) {
    const Vec2 box = size();
    canvas.draw_rect({{0, 0}, box}, CREAM);
    // Both large discs are centred outside the menu, so only a curved part shows in the top right
    // and bottom left corners.
    canvas.draw_circle({box.x + 36.0f, -20.0f}, 310.0f, Color::hex("eeeacb"));
    canvas.draw_circle({-90.0f, box.y + 90.0f}, 320.0f, Color::hex("dce7d5"));
    paw_print(canvas, {box.x - 66.0f, 66.0f}, -0.35f, Color::hex("e1dbb8"));
    paw_print(canvas, {52.0f, box.y - 54.0f}, 0.4f, Color::hex("c3d5bd"));
    // The centre lies 74 units below the bottom edge, and with y pointing down the angles from pi
    // to 2 pi form the upper half circle. The arcs therefore peak 220 - 74 = 146 and 235 - 74 =
    // 161 units above that edge.
    const Vec2 centre{box.x - 30.0f, box.y + 74.0f};
    const float pi = 3.14159265f;
    for (float radius : {220.0f, 235.0f})
        canvas.draw_arc(centre, radius, pi, 2.0f * pi, 48, Color::hex("e4dbc0"), 2.0f);
}

}  // namespace khv::game
