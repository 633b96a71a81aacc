/*
 * Shows the position and size of the selected object as four number fields, with buttons to rotate
 * and delete it. Data runs both ways: sync() copies the canvas's selection into the fields, and
 * on_field() writes an entered number back to the canvas. The row keeps no copy of the object, so
 * the canvas remains the only source of its values. The editor's syncing flag keeps the first
 * direction from setting off the second.
 */
#include "game/editor/editor_property_row.h"

#include <cmath>

#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_box.h"

namespace khv::game {

using namespace platform;

namespace {

// min and max bound what the field accepts, in whole px; the canvas may still constrain the result
// further.
struct FieldInfo {
    std::string_view label;
    std::string_view tooltip;
    int min;
    int max;
};

// The order is that of the Field values, since the constructor casts the index to Field. sync()
// relies on it too: the first two entries are the position, the last two the size.
constexpr std::array<FieldInfo, 4> FIELDS = {{
    {"X", tr_noop("Положение по горизонтали"), 0, 1280},
    {"Y", tr_noop("Положение по вертикали"), 0, 1280},
    {tr_noop("Ш"), tr_noop("Ширина блока"), 10, 400},
    {tr_noop("В"), tr_noop("Высота блока"), 10, 400},
}};

}  // namespace

EditorPropertyRow::EditorPropertyRow(LevelEditor& editor) : HBoxContainer("Inspector"), _editor(editor) {
    // Tight enough that the row fits beside the sidebar in a 1280-wide view.
    add_theme_constant_override("separation", 3);
    set_mouse_filter(MouseFilter::IGNORE);
    const float h = EditorStyle::CONTROL_HEIGHT;
    const int font = EditorStyle::FONT_SIZE;
    for (size_t i = 0; i < FIELDS.size(); ++i) {
        const FieldInfo& info = FIELDS[i];
        // "X" and "Y" are the same in every language.
        const std::string caption = i < 2 ? std::string(info.label) : tr(info.label);
        Label* label = EditorStyle::label(this, caption, font, 700);
        label->set_vertical_alignment(VerticalAlignment::CENTER);
        auto* spin = create_child<SpinBox>(std::string("Field") + std::to_string(i));
        spin->set_range(info.min, info.max);
        spin->set_tooltip_text(tr(info.tooltip));
        spin->set_custom_minimum_size({0, h});
        spin->set_h_size_flags(SIZE_EXPAND_FILL);
        // Each handler keeps its own copy of f, so the four fields can share on_field() and still
        // be told apart.
        const auto f = static_cast<Field>(i);
        spin->value_changed.connect(this, [this, f](int value) { on_field(f, value); });
        _fields[i] = spin;
    }
    _rotate = EditorStyle::button(this, tr("Повернуть"), "Rotate");
    _rotate->set_custom_minimum_size({0, h});
    // The canvas is asked for at the time of the press, not stored when the row is built.
    _rotate->pressed.connect(this, [this] { _editor.canvas()->rotate_selected(); });
    _delete = EditorStyle::button(this, tr("Удалить"), "Delete");
    _delete->set_tooltip_text("Delete");
    _delete->set_custom_minimum_size({0, h});
    _delete->pressed.connect(this, [this] { _editor.canvas()->delete_selected(); });
}

void EditorPropertyRow::sync() {
    const LevelCanvas* canvas = _editor.canvas();
    const int kind = canvas->selected_kind();
    const Vec2 position = canvas->selected_position();
    const Vec2 size = canvas->selected_size();
    const std::array<float, 4> values = {position.x, position.y, size.x, size.y};
    for (size_t i = 0; i < _fields.size(); ++i) {
        // The fields hold whole numbers, so the value is rounded to the nearest: an object at 99.6
        // shows 100 while the canvas keeps 99.6.
        _fields[i]->set_value(static_cast<int>(std::lround(values[i])), true);
        // Any selected object can be moved, but only a block can be resized; rotating below
        // follows the same rule as resizing.
        const bool editable = i < 2 ? kind != LevelCanvas::SELECT_NOTHING : kind == LevelCanvas::SELECT_BLOCK;
        _fields[i]->set_editable(editable);
    }
    _delete->set_disabled(kind == LevelCanvas::SELECT_NOTHING);
    _rotate->set_disabled(kind != LevelCanvas::SELECT_BLOCK);
}

void EditorPropertyRow::set_compact(bool compact) {
    for (SpinBox* spin : _fields)
        for (Node* child : spin->children())
            if (auto* step = dynamic_cast<Button*>(child)) step->set_visible(!compact);
}

void EditorPropertyRow::on_field(Field f, int value) {
    // While the editor is syncing, a changed field is not the player's input. Acting on it would
    // write the rounded number back and move an object from 99.6 to 100.
    if (_editor.is_syncing()) return;
    LevelCanvas* canvas = _editor.canvas();
    const int kind = canvas->selected_kind();
    if (kind == LevelCanvas::SELECT_NOTHING) return;
    if (f == X || f == Y) {
        // Starts from the canvas's own position, so editing one axis leaves the fraction of the
        // other as it was.
        Vec2 p = canvas->selected_position();
        (f == X ? p.x : p.y) = static_cast<float>(value);
        // A drag under way is ended before the edit begins, so that it does not become part of
        // this change.
        canvas->cancel_drag();
        _editor.begin_edit();
        canvas->move_selected(p);
        _editor.finish_edit();
    } else if (kind == LevelCanvas::SELECT_BLOCK) {
        // As with the position, the side that was not edited keeps its exact value. Objects other
        // than blocks never get here, as their size cannot be set.
        Vec2 size = canvas->selected_size();
        (f == WIDTH ? size.x : size.y) = static_cast<float>(value);
        canvas->set_selected_block_size(size);
    }
    // The field shows where the object really stands after the constraint.
    _editor.refresh_screen();
}

}  // namespace khv::game
