/*
 * Gives the editor's controls a common look by overriding theme entries on each control, and works
 * out sizes for small screens. `compact` is the one test for the small-screen form; `ui_scale` and
 * `fit_list` ask it, and `dialog_size` uses the scale. `button` and `label` create a child of the
 * given parent and return a plain pointer to it, while the `style_` methods dress a control that
 * already exists. Nothing is stored between calls, so a control keeps the look it was given until
 * it is styled again.
 */
#include "game/editor/editor_style.h"

#include <algorithm>

#include "game/editor/level_editor.h"
#include "platform/app/platform_info.h"
#include "platform/render/style_box.h"
#include "platform/render/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/option_button.h"
#include "platform/ui/popup_menu.h"

namespace khv::game {

using namespace platform;

namespace {

// A box of one colour with equal rounding at all corners. Margins come in pairs: entries 0 and 2
// take `margin_x`, entries 1 and 3 take `margin_y`.
StyleBox flat(Color color, float radius, float margin_x, float margin_y) {
    StyleBox box;
    box.bg_color = color;
    box.set_corner_radius_all(radius);
    box.content_margin[0] = box.content_margin[2] = margin_x;
    box.content_margin[1] = box.content_margin[3] = margin_y;
    return box;
}

}  // namespace

// A mobile platform is compact whatever its size. Elsewhere the logical height decides: 559 is
// compact and 560 is not. A control without a viewport, or a height of zero, counts as a normal
// screen.
bool EditorStyle::compact(const Control& control) {
    if (PlatformInfo::is_mobile()) return true;
    const Viewport* view = control.viewport();
    // The screen as large as its user sees it: a small window on a dense screen is small too.
    return view != nullptr && view->logical_screen_size().y > 0.0f && view->logical_screen_size().y < 560.0f;
}

float EditorStyle::ui_scale(const Control& control) { return compact(control) ? COMPACT_SCALE : 1.0f; }

// The control is not looked at: the height is the same on all screens, and enlarging is left to
// the scale of the layer.
float EditorStyle::dialog_control_height(const Control& /*control*/) { return CONTROL_HEIGHT; }

// Sets a box and a text colour for every state, so none falls back to the theme's own look. A
// highlighted button keeps dark text throughout and darkens when pressed; an ordinary one turns
// from teal to ink under its light text.
void EditorStyle::style_button(Button* button, bool highlighted) {
    const Color normal = highlighted ? LevelEditor::ORANGE : LevelEditor::TEAL;
    const Color text = highlighted ? LevelEditor::INK : LevelEditor::CREAM;
    const Color hover = normal.lightened(0.12f);
    button->add_theme_stylebox_override("normal", flat(normal, 12, 12, 6));
    button->add_theme_stylebox_override("hover", flat(hover, 12, 12, 6));
    button->add_theme_stylebox_override(
        "pressed", flat(highlighted ? normal.darkened(0.2f) : LevelEditor::INK, 12, 12, 6));
    // The same box as "pressed", so a toggle that is on does not change under the pointer and
    // cannot be taken for one that is off.
    button->add_theme_stylebox_override(
        "hover_pressed", flat(highlighted ? normal.darkened(0.2f) : LevelEditor::INK, 12, 12, 6));
    button->add_theme_stylebox_override("disabled", flat(DISABLED, 12, 12, 6));
    button->add_theme_color_override("font_color", text);
    button->add_theme_color_override("font_hover_color", text);
    button->add_theme_color_override("font_pressed_color",
                                     highlighted ? LevelEditor::INK : LevelEditor::CREAM);
    button->add_theme_color_override("font_hover_pressed_color",
                                     highlighted ? LevelEditor::INK : LevelEditor::CREAM);
    button->add_theme_color_override("font_disabled_color", Color::hex("7d8f86"));
    button->add_theme_font_weight_override("font", 700);
    button->set_cursor_shape(CursorShape::POINTING_HAND);
}

// The form is decided at the moment of the call: a list fitted on a small screen stays large if
// the window grows later, and on a normal screen the picker is left untouched.
void EditorStyle::fit_list(OptionButton* picker, const Control& screen) {
    if (!compact(screen)) return;
    PopupMenu* list = picker->popup_menu();
    list->add_theme_font_size_override("font_size", 26);
    list->add_theme_constant_override("v_separation", 30);
}

void EditorStyle::style_switch(Button* toggle) {
    const Color paper = Color::hex("f3ead0");
    // On and off share one background, so the box alone does not tell the switch's state.
    for (const char* state : {"normal", "pressed", "hover_pressed"})
        toggle->add_theme_stylebox_override(state, flat(paper, 12, 10, 6));
    toggle->add_theme_stylebox_override("hover", flat(paper.darkened(0.05f), 12, 10, 6));
    toggle->add_theme_stylebox_override("disabled", flat(DISABLED, 12, 10, 6));
    for (const char* item :
         {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
        toggle->add_theme_color_override(item, LevelEditor::INK);
    toggle->add_theme_color_override("font_disabled_color", Color::hex("7d8f86"));
}

Button* EditorStyle::button(Control* parent, const std::string& text, std::string_view name,
                            bool highlighted) {
    auto* b = parent->create_child<Button>(text, std::string(name));
    style_button(b, highlighted);
    return b;
}

Label* EditorStyle::label(Control* parent, const std::string& text, int font_size, int weight,
                          std::string_view name) {
    auto* l = parent->create_child<Label>(text, std::string(name));
    l->add_theme_font_size_override("font_size", font_size);
    l->add_theme_font_weight_override("font", weight);
    l->add_theme_color_override("font_color", LevelEditor::INK);
    l->set_mouse_filter(MouseFilter::IGNORE);
    return l;
}

// Limits the wanted size to the room less 40, in the scaled layer's units. A view 650 wide at
// scale 1.3 has room for 500, so a wanted 520 becomes 460. The limit starts a little before the
// dialog would touch the edges: room of 540 already gives 500.
Vec2 EditorStyle::dialog_size(const Control& inside, Vec2 wanted) {
    // The dialogs' layer is drawn larger on small touch screens, so the room is the view divided by that.
    const Vec2 room = inside.viewport_rect().size / ui_scale(inside);
    // A view without width gives nothing to fit into, and the subtraction below would turn the
    // size negative.
    if (room.x <= 0.0f) return wanted;
    // A height of 0 means that none was asked for and stays 0, whatever the room.
    return {std::min(wanted.x, room.x - 40.0f), wanted.y > 0.0f ? std::min(wanted.y, room.y - 40.0f) : 0.0f};
}

}  // namespace khv::game
