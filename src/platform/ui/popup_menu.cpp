/*
 * Keeps a list of items and one highlighted index, and turns pointer and key input into a single
 * pick. popup() measures the menu, fits it into the view, shows it and makes it modal with the
 * focus; close() undoes this. Pointer movement and the arrow keys both move the same highlight,
 * and a release or Enter goes through pick(), which closes the menu before it reports the choice.
 * Measuring, hit testing and drawing share item_height() and the panel margins, so a change to the
 * row geometry must be made in all of them.
 */
#include "platform/ui/popup_menu.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/render/viewport.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

namespace {
// Width kept at the leading edge of each row for the tick, whether or not the item is checked, so
// that all texts line up.
constexpr float CHECK_ROOM = 22.0f;
}

// Starts hidden; the absolute z index near the maximum lifts it above siblings whatever its
// parent's own z index is.
PopupMenu::PopupMenu(std::string name) : Control(std::move(name)) {
    hide();
    set_z_as_relative(false);
    set_z_index(Z_MAX - 8);
    set_focus_mode(FocusMode::ALL);
}

int PopupMenu::add_item(std::string text, int id) {
    const int index = static_cast<int>(_items.size());
    _items.push_back({std::move(text), id < 0 ? index : id});
    update_minimum_size();
    queue_redraw();
    return index;
}

// The highlight is an index into the items, so it has to go with them.
void PopupMenu::clear() {
    _items.clear();
    _highlight = -1;
    update_minimum_size();
    queue_redraw();
}

int PopupMenu::index_of_id(int id) const {
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i].id == id) return static_cast<int>(i);
    return -1;
}

// A highlighted item that becomes disabled loses the highlight, as set_highlighted() would refuse
// it too. An unknown index is ignored.
void PopupMenu::set_item_disabled(int index, bool disabled) {
    if (index < 0 || index >= item_count()) return;
    _items[static_cast<size_t>(index)].disabled = disabled;
    if (disabled && _highlight == index) _highlight = -1;
    queue_redraw();
}

bool PopupMenu::is_item_disabled(int index) const {
    return index >= 0 && index < item_count() && _items[static_cast<size_t>(index)].disabled;
}

void PopupMenu::set_item_checked(int index, bool checked) {
    if (index < 0 || index >= item_count()) return;
    _items[static_cast<size_t>(index)].checked = checked;
    queue_redraw();
}

bool PopupMenu::is_item_checked(int index) const {
    return index >= 0 && index < item_count() && _items[static_cast<size_t>(index)].checked;
}

// One and a half times the font size, rounded to whole units, plus the separation: size 15 gives
// 22.5, so 23, and a separation of 4 makes 27.
float PopupMenu::item_height() const {
    return std::round(static_cast<float>(theme_font_size()) * 1.5f) +
           static_cast<float>(theme_constant("v_separation"));
}

Rect2 PopupMenu::item_rect(int index) const {
    if (index < 0 || index >= item_count()) return {};
    const StyleBox box = theme_stylebox("panel");
    const float h = item_height();
    return {box.content_margin[0], box.content_margin[1] + h * static_cast<float>(index),
            size().x - box.content_margin[0] - box.content_margin[2], h};
}

Vec2 PopupMenu::_get_minimum_size() const {
    const StyleBox box = theme_stylebox("panel");
    TextStyle style;
    style.size = static_cast<float>(theme_font_size());
    style.weight = theme_font_weight();
    float w = 0;
    for (const Item& item : _items) {
        const auto layout = TextServer::singleton().layout(item.text, style);
        if (layout) w = std::max(w, layout->size.x);
    }
    // The 16 leaves slack around the text: at this width _draw() has the widest text plus 8 to lay
    // out in, so no item is cut short by the ellipsis.
    return {
        std::ceil(w) + CHECK_ROOM + 16 + box.content_margin[0] + box.content_margin[2],
        item_height() * static_cast<float>(_items.size()) + box.content_margin[1] + box.content_margin[3]};
}

void PopupMenu::popup(Vec2 position, float min_width, int focus_index) {
    const Vec2 min = minimum_size();
    Vec2 size{std::max(min.x, min_width), min.y};
    // Keep the whole menu inside the view: flip above when there is no room below.
    Vec2 view{1280, 720};
    if (SceneTree* t = tree()) view = Viewport::of(*t).size();
    // The position is in the parent's frame but the limits are those of the view, so it is
    // converted for the checks and converted back afterwards. Without a parent the two frames are
    // taken as equal.
    const Transform2D to_view = parent_item() ? parent_item()->global_transform_with_canvas() : Transform2D{};
    const Transform2D from_view = to_view.affine_inverse();
    Vec2 at_view = to_view.xform(position);
    // Slides the menu up just enough: 200 high at y 600 in a view of 720 moves to 520. A menu
    // taller than the view starts at 0, so its first rows stay visible.
    if (at_view.y + size.y > view.y) at_view.y = std::max(0.0f, view.y - size.y);
    if (at_view.x + size.x > view.x) at_view.x = std::max(0.0f, view.x - size.x);
    const Vec2 local = from_view.xform(at_view);
    set_anchors_preset(LayoutPreset::TOP_LEFT);
    set_offset(Side::LEFT, local.x);
    set_offset(Side::TOP, local.y);
    set_offset(Side::RIGHT, local.x + size.x);
    set_offset(Side::BOTTOM, local.y + size.y);
    set_position(local);
    set_size(size);
    // A disabled item is not highlighted at opening; the menu then starts with no highlight and
    // the first arrow key chooses one.
    _highlight = (focus_index >= 0 && !is_item_disabled(focus_index)) ? focus_index : -1;
    show();
    // Outside a tree there is no GUI manager, so the menu is shown without becoming modal or
    // taking the focus.
    if (SceneTree* t = tree()) {
        GuiManager& gui = GuiManager::of(*t);
        gui.push_modal(this, true);
        gui.set_focus(this);
    }
    queue_redraw();
}

// The visibility test makes repeated calls harmless: `closed` is emitted once for each time the
// menu was open.
void PopupMenu::close() {
    if (!is_visible()) return;
    hide();
    if (SceneTree* t = tree()) {
        GuiManager& gui = GuiManager::of(*t);
        gui.remove_modal(this);
        // The focus is dropped only while the menu still holds it, so a control that has taken it
        // in the meantime keeps it.
        if (gui.focused() == this) gui.set_focus(nullptr);
    }
    closed.emit();
}

// -1 removes the highlight; any other index must name an enabled item, or the call leaves the
// highlight as it was.
void PopupMenu::set_highlighted(int index) {
    if (index != -1 && (index < 0 || index >= item_count() || is_item_disabled(index))) return;
    _highlight = index;
    queue_redraw();
}

int PopupMenu::index_at(Vec2 local) const {
    const StyleBox box = theme_stylebox("panel");
    if (local.x < 0 || local.x >= size().x) return -1;
    const float y = local.y - box.content_margin[1];
    // Tested before the division because the cast rounds towards zero: with rows of 30, y = -5
    // would give -0.17 and count as row 0.
    if (y < 0) return -1;
    const int index = static_cast<int>(y / item_height());
    return index < item_count() ? index : -1;
}

// Closes first, so `closed` comes before `index_pressed` and `id_pressed`, and handlers run with
// the menu already hidden. The id is read beforehand because a handler may change the items, and
// the weak reference is tested after each step because a handler may destroy the menu.
void PopupMenu::pick(int index) {
    if (index < 0 || index >= item_count() || is_item_disabled(index)) return;
    const int id = _items[static_cast<size_t>(index)].id;
    WeakRef<PopupMenu> self(this);
    close();
    if (!self) return;
    index_pressed.emit(index);
    if (self) id_pressed.emit(id);
}

// Tries at most one full round of the items, so it ends even when all are disabled, leaving the
// highlight alone.
void PopupMenu::step_highlight(int direction) {
    if (_items.empty()) return;
    const int n = item_count();
    int at = _highlight;
    for (int i = 0; i < n; ++i) {
        // Adding n keeps the remainder from going negative: with 3 items, up from 0 gives (0 - 1 +
        // 3) % 3 = 2. With no highlight, down begins at the first item and up at the last.
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (!is_item_disabled(at)) {
            set_highlighted(at);
            return;
        }
    }
}

void PopupMenu::_gui_input(InputEvent& event) {
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        const int i = index_at(m->position);
        // Over a disabled row the previous highlight stays; outside the rows it is cleared.
        if (i != _highlight && (i < 0 || !is_item_disabled(i))) set_highlighted(i);
        accept_event();
        return;
    }
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        accept_event();
        // Picks on release, not on press. A release outside the rows gives -1, which pick()
        // ignores, so the menu stays open.
        if (b->button == MouseButton::LEFT && !b->pressed) pick(index_at(b->position));
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        if (!k->pressed) return;
        switch (k->physical_key) {
            case Key::DOWN:
                step_highlight(1);
                break;
            case Key::UP:
                step_highlight(-1);
                break;
            case Key::HOME:
                // Clearing the highlight makes the step begin at the first item, or at the last
                // for End, and pass over disabled ones.
                _highlight = -1;
                step_highlight(1);
                break;
            case Key::END:
                _highlight = -1;
                step_highlight(-1);
                break;
            case Key::ENTER:
            case Key::KP_ENTER:
            case Key::SPACE:
                pick(_highlight);
                break;
            case Key::ESCAPE:
                close();
                break;
            default:
                // Returns before accept_event(), so keys the menu has no use for are not marked as
                // handled.
                return;
        }
        accept_event();
    }
}

void PopupMenu::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && is_visible_in_tree()) close();
}

void PopupMenu::_draw(Canvas& canvas) {
    const StyleBox box = theme_stylebox("panel");
    canvas.draw_style_box(box, Rect2({0, 0}, size()));
    TextStyle style;
    style.size = static_cast<float>(theme_font_size());
    style.weight = theme_font_weight();
    const bool rtl = is_layout_rtl();
    style.align = rtl ? TextAlign::RIGHT : TextAlign::LEFT;
    const float inner_w = size().x - box.content_margin[0] - box.content_margin[2];
    // Room for the text after the tick column and a gap of 8; at least 1, so a very narrow menu
    // still passes a positive width.
    style.max_width = std::max(1.0f, inner_w - CHECK_ROOM - 8);
    style.wrap = false;
    style.ellipsis = true;
    const float h = item_height();
    for (int i = 0; i < item_count(); ++i) {
        const Item& item = _items[static_cast<size_t>(i)];
        const Rect2 row(box.content_margin[0], box.content_margin[1] + h * static_cast<float>(i), inner_w, h);
        if (i == _highlight) canvas.draw_style_box(theme_stylebox("hover"), row);
        const Color color = item.disabled ? theme_color("font_disabled_color") : theme_color("font_color");
        if (item.checked) {
            const float cx = rtl ? row.right() - CHECK_ROOM / 2 : row.left() + CHECK_ROOM / 2;
            const float cy = row.center().y;
            const Vec2 tick[] = {{cx - 6, cy}, {cx - 2, cy + 4}, {cx + 6, cy - 5}};
            canvas.draw_polyline(tick, color, 2.5f);
        }
        const auto layout = TextServer::singleton().layout(item.text, style);
        if (!layout) continue;
        // In right-to-left rows the text area runs from 8 after the left edge to the tick column
        // on the right, and the alignment pushes the text against that column.
        const float x = rtl ? row.left() + 8 : row.left() + CHECK_ROOM;
        TextServer::singleton().draw(canvas, *layout,
                                     {x, row.position.y + std::floor((h - layout->size.y) / 2)}, color);
    }
}

}  // namespace khv::platform
