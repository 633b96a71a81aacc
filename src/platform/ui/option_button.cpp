/*
 * A button that shows the chosen entry of a list and opens that list as a popup menu. The menu
 * holds the items, their ids and disabled states; the button keeps just the selected index and
 * copies that item's text to its face. Clicks in the menu and Up or Down on the button meet in
 * on_index_pressed(), which emits item_selected, while select() changes the choice silently for
 * callers.
 */
#include "platform/ui/option_button.h"

#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_layer.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/popup_menu.h"

namespace khv::platform {

OptionButton::OptionButton(std::string name) : Button({}, std::move(name)) {
    set_text_alignment(HorizontalAlignment::START);
    set_clip_text(true);
    // The list lives in a layer of its own so that it rises above every screen layer.
    auto layer = std::make_unique<CanvasLayer>("_PopupLayer");
    layer->set_layer(GuiManager::POPUP_LAYER);
    // The pointer is taken before the layer is moved into the tree with add_child(). The menu
    // belongs to the layer, so _popup is usable only as long as the layer exists.
    _popup = layer->create_child<PopupMenu>("_Popup");
    _layer = add_child(std::move(layer));
    _popup->index_pressed.connect(this, &OptionButton::on_index_pressed);
    pressed.connect([this] { show_popup(); });
}

int OptionButton::add_item(std::string text, int id) {
    const int index = _popup->add_item(std::move(text), id);
    // With nothing selected, a new item becomes the choice without a signal, also after clear().
    if (_selected < 0) select(index);
    update_minimum_size();
    return index;
}

void OptionButton::clear() {
    _popup->clear();
    _selected = -1;
    set_text({});
}

int OptionButton::item_count() const { return _popup->item_count(); }
void OptionButton::set_item_disabled(int index, bool disabled) { _popup->set_item_disabled(index, disabled); }
bool OptionButton::is_item_disabled(int index) const { return _popup->is_item_disabled(index); }
int OptionButton::item_id(int index) const { return _popup->item_id(index); }
const std::string& OptionButton::item_text(int index) const { return _popup->item_text(index); }

int OptionButton::selected_id() const { return _selected >= 0 ? _popup->item_id(_selected) : -1; }

void OptionButton::select(int index) {
    if (index == -1) {
        _selected = -1;
        set_text({});
        return;
    }
    // An index out of range or a disabled item leaves the current choice as it is.
    if (index < 0 || index >= item_count() || is_item_disabled(index)) return;
    _selected = index;
    set_text(_popup->item_text(index));
    // Walks all items so that just the chosen one keeps a check mark.
    for (int i = 0; i < item_count(); ++i) _popup->set_item_checked(i, i == index);
    queue_redraw();
}

void OptionButton::show_popup() {
    if (is_disabled() || item_count() == 0) return;
    // The menu sits on another canvas, so the button's place and width are converted to it: 100
    // wide at scale 2 opens a list 200 wide.
    const Transform2D to_view = global_transform_with_canvas();
    _popup->set_layout_direction(is_layout_rtl() ? LayoutDirection::RTL : LayoutDirection::LTR);
    _popup->add_theme_font_size_override("font_size", theme_font_size());
    // The layer's canvas is the view: open right under the button.
    _popup->popup(to_view.xform({0, size().y + 4}), to_view.basis_xform({size().x, 0}).length(), _selected);
}

void OptionButton::on_index_pressed(int index) {
    if (is_item_disabled(index)) return;
    // Compared before select() overwrites the index; picking the current item again emits nothing.
    const bool changed = index != _selected;
    select(index);
    if (changed) item_selected.emit(index);
}

void OptionButton::_gui_input(InputEvent& event) {
    if (auto* k = dynamic_cast<InputEventKey*>(&event); k != nullptr && k->pressed && !k->modifiers.any()) {
        const int step = k->physical_key == Key::DOWN ? 1 : k->physical_key == Key::UP ? -1 : 0;
        if (step != 0 && item_count() > 0) {
            // Skips disabled items: with 1 disabled, Down goes from 0 to 2. With no selection (-1)
            // Down starts at 0 and Up finds nothing.
            for (int i = _selected + step; i >= 0 && i < item_count(); i += step) {
                if (!is_item_disabled(i)) {
                    on_index_pressed(i);
                    break;
                }
            }
            // Accepted even at the ends of the list, where the choice stays put, and not passed on
            // to Button.
            accept_event();
            return;
        }
    }
    Button::_gui_input(event);
}

void OptionButton::_draw(Canvas& canvas) {
    Button::_draw(canvas);
    // A small chevron at the end.
    const StyleBox box = theme_stylebox("normal");
    const bool rtl = is_layout_rtl();
    // The chevron's centre lies 8 inside the content margin: at width 200 and margin 10, x is 182,
    // or 18 in right to left.
    const float cx = rtl ? box.content_margin[0] + 8 : size().x - box.content_margin[2] - 8;
    const float cy = size().y / 2;
    const Vec2 chevron[] = {{cx - 6, cy - 3}, {cx, cy + 3}, {cx + 6, cy - 3}};
    canvas.draw_polyline(chevron, font_color(), 2.5f);
}

}  // namespace khv::platform
