// The level editor's screen, built in code when the editor first enters the tree: the header with the file
// and play actions, the metadata row, the sidebar beside the canvas column (canvas, inspector, hint), the
// status line, and the dialogs on a layer of their own. Also the syncing of every control from the draft.
#include <algorithm>

#include "game/editor/editor_library_dialog.h"
#include "game/editor/editor_property_row.h"
#include "game/editor/editor_rules_dialog.h"
#include "game/editor/editor_sidebar.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "platform/app/display_server.h"
#include "platform/core/timer.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/panel.h"
#include "platform/ui/spin_box.h"

namespace khv::game {

using namespace platform;

namespace {

// The dialogs sit above every screen and below the toolkit's own pop-ups and tooltips.
constexpr int DIALOG_LAYER = GuiManager::POPUP_LAYER - 10;
constexpr size_t TITLE_LIMIT = 48;

}  // namespace

// Builds the tree from the outside in and fills the member pointers that the other methods use.
// The draft's values are not written here; sync_controls does that, so a newly built screen needs
// a refresh afterwards.
void LevelEditor::build_screen() {
    auto* background = create_child<Panel>("Background");
    background->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    StyleBox cream;
    cream.bg_color = CREAM;
    background->add_theme_stylebox_override("panel", cream);
    background->set_mouse_filter(MouseFilter::IGNORE);

    _margins = create_child<MarginContainer>("Margins");
    _margins->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _margins->set_mouse_filter(MouseFilter::IGNORE);
    // This first pass has just the margins to work on. The hint, the heading, the property row and
    // the dialog layer come later, so the pass at the end of the method reaches those.
    update_margins();

    auto* column = _margins->create_child<VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);
    column->set_mouse_filter(MouseFilter::IGNORE);
    build_header(column);
    build_metadata_row(column);

    auto* body = column->create_child<HBoxContainer>("Body");
    body->set_v_size_flags(SIZE_EXPAND_FILL);
    body->add_theme_constant_override("separation", 12);
    body->set_mouse_filter(MouseFilter::IGNORE);

    // The sidebar goes first in the row (at the start of the reading direction); the canvas column follows.
    auto canvas = std::make_unique<LevelCanvas>();
    // The raw pointer is taken while the unique_ptr still owns the canvas, so _canvas is already
    // set when the sidebar is constructed with a reference to this editor. Ownership passes to the
    // column further down, and the pointer stays good across the move.
    _canvas = canvas.get();
    // The canvas is given the address of the editor's own draft, not a separate level, so _draft
    // has to stay where it is for as long as the canvas lives.
    _canvas->set_draft(&_draft);
    _sidebar = body->add_child(std::make_unique<EditorSidebar>(*this));
    auto* right = body->create_child<VBoxContainer>("CanvasColumn");
    right->set_h_size_flags(SIZE_EXPAND_FILL);
    right->add_theme_constant_override("separation", 6);
    right->set_mouse_filter(MouseFilter::IGNORE);
    right->add_child(std::move(canvas));
    _canvas->set_custom_minimum_size({320, 220});
    _canvas->set_v_size_flags(SIZE_EXPAND_FILL);
    _canvas->set_h_size_flags(SIZE_EXPAND_FILL);
    _property_row = right->add_child(std::make_unique<EditorPropertyRow>(*this));
    auto* hint = EditorStyle::label(
        right, tr("Выбери объект слева и нажми на поле. Перетаскивай мышью или пальцем."), 14, 400, "Hint");
    hint->set_ellipsis(true);

    _status = EditorStyle::label(column, {}, EditorStyle::FONT_SIZE, 700, "Status");
    _status->set_ellipsis(true);

    auto layer = std::make_unique<CanvasLayer>("DialogLayer");
    layer->set_layer(DIALOG_LAYER);
    _dialog_layer = add_child(std::move(layer));
    _confirmation = _dialog_layer->create_child<ConfirmationDialog>("ReplaceDialog");
    _confirmation->set_title(tr("Заменить черновик?"));
    _confirmation->set_text(tr("Несохранённые изменения будут потеряны."));
    _confirmation->set_ok_button_text(tr("Заменить"));
    _confirmation->set_cancel_button_text(tr("Продолжить правки"));
    _confirmation->hide();
    _confirmation->confirmed.connect(this, [this] { confirm_replacement(); });
    // Declining drops the stored action, so a later confirmation cannot carry out a replacement
    // the player has already turned down.
    _confirmation->canceled.connect(this, [this] { _pending_replace = nullptr; });
    _rules = _dialog_layer->add_child(std::make_unique<EditorRulesDialog>(*this));
    _rules->hide();
    _library = _dialog_layer->add_child(std::make_unique<EditorLibraryDialog>(*this));
    _library->hide();
    build_dialogs();
    // Second pass, now that all the parts exist: it scales the dialog layer, sets the property
    // row's compact form and shows or hides the heading and the hint.
    update_margins();
    // Remembers the language these texts were translated into, as the controls hold finished
    // strings that do not follow a later change of locale.
    _built_locale = TranslationServer::singleton().locale();
}

// Throws away the controls and builds them anew, while the draft and the autosave node live on.
// The drag and the open edit are closed first because both depend on controls about to be
// destroyed.
void LevelEditor::rebuild_screen() {
    _canvas->cancel_drag();
    finish_edit();
    // These settings live in the canvas and would be lost with it, so they are read before the
    // pointers are cleared and put back on the new canvas below.
    const LevelCanvas::Tool tool = _canvas->tool();
    const bool grid = _canvas->grid_enabled();
    const std::string material = _canvas->material_id;
    const std::string house = _canvas->house_type;
    // Nothing may reach the old controls while they go.
    _margins = nullptr;
    _canvas = nullptr;
    _sidebar = nullptr;
    _property_row = nullptr;
    _rules = nullptr;
    _library = nullptr;
    _confirmation = nullptr;
    _dialog_layer = nullptr;
    _header = nullptr;
    _title = nullptr;
    _shots = nullptr;
    _status = nullptr;
    _play = _save = _undo_button = _redo_button = nullptr;
    // Walks a copy of the child list, because remove_child changes the real one during the loop.
    for (Node* child : std::vector<Node*>(children())) {
        if (child == static_cast<Node*>(_autosave)) continue;
        // remove_child hands over ownership, so the node is out of the tree before reset destroys
        // it along with its own children.
        std::unique_ptr<Node> gone = remove_child(child);
        gone.reset();
    }
    build_screen();
    // build_screen makes a new canvas but leaves its signals unconnected, so this has to follow
    // each rebuild.
    connect_canvas();
    // The chosen building's index is not among the saved settings, so the BUILDING tool would come
    // back without the player's choice. It falls back to SELECT; other tools return as they were.
    _canvas->set_tool(tool == LevelCanvas::Tool::BUILDING ? LevelCanvas::Tool::SELECT : tool);
    _canvas->set_grid_enabled(grid);
    _canvas->material_id = material;
    _canvas->house_type = house;
    refresh_screen();
}

// _header is kept so that header_button can find the buttons by name later. _save and _play are
// stored as well, while the remaining buttons are reachable through that search alone.
void LevelEditor::build_header(Control* column) {
    auto* header = column->create_child<HBoxContainer>("Header");
    header->add_theme_constant_override("separation", 6);
    header->set_mouse_filter(MouseFilter::IGNORE);
    _header = header;
    auto* heading = EditorStyle::label(header, tr("Редактор уровней"), 24, 800, "Heading");
    heading->set_h_size_flags(SIZE_EXPAND_FILL);
    heading->set_ellipsis(true);
    heading->set_vertical_alignment(VerticalAlignment::CENTER);
    const float h = EditorStyle::CONTROL_HEIGHT;
    // Takes the untranslated text and translates it here; tr_noop at the calls marks the literals
    // for translation without changing them. The zero minimum width leaves the width to the
    // button's content, with the height shared by the whole row.
    auto add = [&](std::string_view text, std::string_view name, bool highlighted = false) {
        Button* b = EditorStyle::button(header, tr(text), name, highlighted);
        b->set_custom_minimum_size({0, h});
        return b;
    };
    add(tr_noop("Меню"), "Menu")->pressed.connect(this, [this] { go_to_menu(); });
    add(tr_noop("Новый"), "New")->pressed.connect(this, [this] { request_new_level(); });
    // Finishes the open edit before the library shows, so a title still being typed is part of the
    // draft by the time another level is picked.
    add(tr_noop("Открыть"), "Open")->pressed.connect(this, [this] {
        finish_edit();
        _library->open();
    });
    _save = add("Сохранить", "Save");
    // The argument tells the two save buttons apart: false for the ordinary save, true for the
    // copy.
    _save->pressed.connect(this, [this] { save_level(false); });
    add(tr_noop("Копия"), "Copy")->pressed.connect(this, [this] { save_level(true); });
    add(tr_noop("Обмен"), "Exchange")->pressed.connect(this, [this] { open_exchange(); });
    _play = add(tr_noop("Испытать  →"), "Play", true);
    _play->pressed.connect(this, [this] { request_play(); });
}

void LevelEditor::build_metadata_row(Control* column) {
    auto* row = column->create_child<HBoxContainer>("Metadata");
    row->add_theme_constant_override("separation", 8);
    row->set_mouse_filter(MouseFilter::IGNORE);
    const float h = EditorStyle::CONTROL_HEIGHT;
    const int font = EditorStyle::FONT_SIZE;
    EditorStyle::label(row, tr("Название"), font, 700)->set_vertical_alignment(VerticalAlignment::CENTER);
    _title = row->create_child<LineEdit>("Title");
    _title->set_max_length(TITLE_LIMIT);
    _title->set_placeholder(tr("Название двора"));
    _title->set_h_size_flags(SIZE_EXPAND_FILL);
    _title->set_custom_minimum_size({160, h});
    _title->text_changed.connect(this, [this](const std::string& text) { on_title_changed(text); });
    // Leaving the field closes a title edit that is in progress. Without the check, merely passing
    // through the field would also end an edit that did not start here.
    _title->focus_exited.connect(this, [this] {
        if (_title_editing) finish_edit();
    });
    EditorStyle::label(row, tr("Выстрелы"), font, 700)->set_vertical_alignment(VerticalAlignment::CENTER);
    _shots = row->create_child<SpinBox>("Shots");
    _shots->set_range(LevelDefinition::MIN_SHOTS, LevelDefinition::MAX_SHOTS);
    _shots->set_custom_minimum_size({0, h});
    _shots->value_changed.connect(this, [this](int shots) { on_shots_changed(shots); });
    _undo_button = EditorStyle::button(row, tr("Отменить"), "Undo");
    _undo_button->set_tooltip_text("Ctrl+Z");
    _undo_button->set_custom_minimum_size({0, h});
    _undo_button->pressed.connect(this, [this] { undo(); });
    _redo_button = EditorStyle::button(row, tr("Вернуть"), "Redo");
    _redo_button->set_tooltip_text("Ctrl+Y / Ctrl+Shift+Z");
    _redo_button->set_custom_minimum_size({0, h});
    _redo_button->pressed.connect(this, [this] { redo(); });
}

// Gives null before the header is built, during a rebuild, for an unknown name and for a child
// that is no Button, since dynamic_cast passes null through. Callers have to check the result.
Button* LevelEditor::header_button(std::string_view name) const {
    return _header != nullptr ? dynamic_cast<Button*>(_header->find_child(name)) : nullptr;
}

// Safe to call at any stage of the build: without margins it returns at once, and the later parts
// are each checked before use. It computes everything from fixed base values, so repeated calls do
// not add up.
void LevelEditor::update_margins() {
    if (_margins == nullptr) return;
    float left = 20, top = 18, right = 20, bottom = 18;
    // Notches and rounded corners: the display's safe area, from screen pixels into view units.
    if (const Viewport* view = viewport(); view != nullptr && DisplayServer::display_available()) {
        const Rect2 safe = DisplayServer::main().safe_area();
        const Vec2 screen = view->screen_size();
        // With no screen width there is nothing to divide by, and an empty safe area says nothing
        // about notches, so in both cases the base margins stand.
        if (screen.x > 0.0f && safe.size.x > 0.0f) {
            // Into the screen's own units, which are view units divided by its scale.
            const float k = EditorStyle::ui_scale(*this);
            // Example: a screen 2400 pixels wide, a view 1200 units wide and k = 1.25 give sx =
            // 1200 / 2400 / 1.25 = 0.4. A notch of 80 pixels then adds 32 units to the left
            // margin, which the scale draws as 40 view units, exactly the notch's width.
            const float sx = view->size().x / screen.x / k;
            const float sy = view->size().y / screen.y / k;
            // The clamps let the safe area widen a margin but never shrink it below its base
            // value, even where the safe area reaches past the screen's edge.
            left += std::max(0.0f, safe.left()) * sx;
            top += std::max(0.0f, safe.top()) * sy;
            right += std::max(0.0f, screen.x - safe.right()) * sx;
            bottom += std::max(0.0f, screen.y - safe.bottom()) * sy;
        }
    }
    _margins->set_margins(left, top, right, bottom);

    // Small touch screens: the whole screen is drawn larger and lays out in the correspondingly smaller
    // room, so buttons stay finger-sized and texts readable.
    const float k = EditorStyle::ui_scale(*this);
    const Vec2 room = viewport_rect().size;
    // Scaling from the top left corner keeps that corner in place, which the right and bottom
    // offsets below rely on.
    set_pivot_offset({0, 0});
    set_scale({k, k});
    // Shortens the layout by what the scale will add. With room.x = 1000 and k = 1.25 the offset
    // is -(1000 - 800) = -200, so an editor anchored to the view's right edge lays out 800 units
    // wide and is drawn 1000 wide. At k = 1 the offset is 0.
    set_offset(Side::RIGHT, room.x > 0.0f ? -(room.x - room.x / k) : 0.0f);
    set_offset(Side::BOTTOM, room.y > 0.0f ? -(room.y - room.y / k) : 0.0f);
    // The dialogs grow the same way about the view's centre, where they stand.
    if (_dialog_layer != nullptr) {
        _dialog_layer->set_scale({k, k});
        // Scaling works from the layer's origin, so this shift brings the centre back. For a width
        // of 1000 and k = 1.25 the centre at 500 would move to 625; the offset 500 * (1 - 1.25) =
        // -125 returns it to 500.
        _dialog_layer->set_offset(room * 0.5f * (1.0f - k));
    }
    // There the heading and the hint give their room to the controls.
    for (const char* name : {"Hint", "Heading"})
        if (Control* c = dynamic_cast<Control*>(find_child(name, true))) c->set_visible(k == 1.0f);
    // Any scale other than exactly 1 counts as a small screen, the same test that hides the hint
    // and the heading above.
    if (_property_row != nullptr) _property_row->set_compact(k != 1.0f);
}

// A new size can change the safe area, the view units and the scale at once, so all of it is
// worked out again.
void LevelEditor::_resized() { update_margins(); }

// Copies the draft into the controls, never the other way. _title stands for the whole screen in
// the null check, because rebuild_screen clears it together with the sidebar, the property row and
// the rules dialog used below.
void LevelEditor::sync_controls() {
    if (_title == nullptr) return;
    // Marks the writes that follow as coming from the draft, so change handlers can tell them from
    // the player's input. It must be cleared again on every way out, so a new early return may not
    // be placed between the two assignments.
    _syncing = true;
    // Text that already matches is left alone, so a title being typed is not written back into its
    // own field.
    if (_title->text() != _draft.title) _title->set_text(_draft.title);
    if (_shots->value() != _draft.shots) _shots->set_value(std::clamp(_draft.shots, 1, 20), true);
    _sidebar->sync();
    _property_row->sync();
    _rules->refresh();
    _syncing = false;
}

}  // namespace khv::game
