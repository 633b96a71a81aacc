#include "platform/ui/accept_dialog.h"

#include <algorithm>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/render/viewport.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/scroll_container.h"

namespace khv::platform {

AcceptDialog::AcceptDialog(std::string name) : Control(std::move(name)) {
    hide();
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_z_as_relative(false);
    set_z_index(Z_MAX - 16);
    set_mouse_filter(MouseFilter::STOP);
    _card = create_child<PanelContainer>("Card");
    _card->set_mouse_filter(MouseFilter::STOP);
    _column = _card->create_child<VBoxContainer>("Column");
    _column->add_theme_constant_override("separation", 14);
    _title_label = _column->create_child<Label>("", "Title");
    _title_label->set_autowrap(true);
    _title_label->add_theme_font_weight_override("font", 900);
    // The text and the callers' controls scroll when the card would not fit the view (long words,
    // tall scripts, a phone held sideways); the title and the buttons stay in sight.
    // A card opened taller than its content gives the room to the body, so the buttons stay at the
    // card's bottom edge and a caller's list that expands takes it.
    _body = _column->create_child<ScrollContainer>("Body");
    _body->set_v_size_flags(SIZE_EXPAND_FILL);
    _body_column = _body->create_child<VBoxContainer>("BodyColumn");
    _body_column->add_theme_constant_override("separation", 14);
    _text_label = _body_column->create_child<Label>("", "Text");
    _text_label->set_autowrap(true);
    _content = _body_column->create_child<VBoxContainer>("Content");
    _content->set_v_size_flags(SIZE_EXPAND_FILL);
    _buttons = _column->create_child<HBoxContainer>("Buttons");
    _buttons->set_alignment(BoxAlignment::END);
    _buttons->add_theme_constant_override("separation", 12);
    _ok = _buttons->create_child<Button>(tr("ОК"), "OK");
    _ok->set_custom_minimum_size({110, 44});
    _ok->pressed.connect(this, [this] {
        WeakRef<AcceptDialog> self(this);
        close();
        if (self) confirmed.emit();
    });
}

void AcceptDialog::set_title(std::string title) {
    _title = std::move(title);
    _title_label->set_text(_title);
    _title_label->set_visible(!_title.empty());
}

void AcceptDialog::set_text(std::string text) {
    _text_label->set_text(std::move(text));
    _text_label->set_visible(!_text_label->text().empty());
}

const std::string& AcceptDialog::text() const { return _text_label->text(); }

void AcceptDialog::set_ok_button_text(std::string text) { _ok->set_text(std::move(text)); }

Button* AcceptDialog::add_button(std::string text, std::string action, bool after_ok) {
    auto* b = _buttons->create_child<Button>(std::move(text));
    b->set_custom_minimum_size({110, 44});
    if (!after_ok) _buttons->move_child(b, _ok->index());
    b->pressed.connect(this, [this, action = std::move(action)] {
        WeakRef<AcceptDialog> self(this);
        close();
        if (self) custom_action.emit(action);
    });
    return b;
}

void AcceptDialog::popup_centered(Vec2 size) {
    _card_size = size;
    invalidate_layout();
    _title_label->add_theme_font_size_override("font_size", theme_font_size("title_font_size"));
    _title_label->add_theme_color_override("font_color", theme_color("title_color"));
    show();
    if (SceneTree* t = tree()) {
        GuiManager& gui = GuiManager::of(*t);
        gui.push_modal(this, false);
        gui.set_focus(_ok);
    }
}

void AcceptDialog::close() {
    if (!is_visible()) return;
    hide();
    if (SceneTree* t = tree()) {
        GuiManager& gui = GuiManager::of(*t);
        gui.remove_modal(this);
        Control* f = gui.focused();
        if (f != nullptr && (f == this || is_ancestor_of(f))) gui.set_focus(nullptr);
    }
}

void AcceptDialog::cancel() {
    WeakRef<AcceptDialog> self(this);
    close();
    if (self) canceled.emit();
}

void AcceptDialog::_layout_children() {
    // A control added beside the card (a dialog opened over this one) covers the dialog's rectangle, as
    // a child of any control does.
    const Rect2 own({0, 0}, size());
    for (Node* n : children()) {
        auto* c = dynamic_cast<Control*>(n);
        if (c != nullptr && c != _card && c->is_visible()) c->layout(own);
    }
    // The card's room: the dialog less a small border, and clear of what covers the screen's edges (a
    // phone's notch and home bar: the viewport's safe area, brought into the dialog's own units).
    Rect2 room({12, 12}, {std::max(0.0f, size().x - 24), std::max(0.0f, size().y - 24)});
    if (const Viewport* view = viewport(); view != nullptr) {
        const Rect2 safe = view->safe_area();
        const Transform2D to_local = screen_transform().affine_inverse();
        Rect2 local(to_local.xform(safe.position), {});
        for (const Vec2 corner :
             {Vec2{safe.right(), safe.top()}, Vec2{safe.left(), safe.bottom()}, safe.end()})
            local = local.expanded_to(to_local.xform(corner));
        const float l = std::max(room.left(), local.left()), t = std::max(room.top(), local.top());
        const float r = std::min(room.right(), local.right()), b = std::min(room.bottom(), local.bottom());
        if (r > l && b > t) room = Rect2(l, t, r - l, b - t);
    }
    // The body asks for its content's height, or for what is left of the room once the rest of the
    // card is counted (never less than a few lines).
    const float natural = _body_column->minimum_size().y;
    if (_body->custom_minimum_size().y != natural) _body->set_custom_minimum_size({0, natural});
    const float over = _card->minimum_size().y - room.size.y;
    if (over > 0) _body->set_custom_minimum_size({0, std::max(48.0f, natural - over)});
    const Vec2 min = _card->minimum_size();
    const float w = std::min(std::max(_card_size.x, min.x), std::max(min.x, room.size.x));
    _card->set_custom_minimum_size({w, 0});
    const Vec2 m = _card->minimum_size();
    const float h = std::min(std::max(_card_size.y, m.y), std::max(m.y, room.size.y));
    _card->place({std::floor(room.position.x + (room.size.x - w) / 2),
                  std::floor(room.position.y + (room.size.y - h) / 2), w, h});
}

void AcceptDialog::_gui_input(InputEvent& event) {
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        if (k->pressed && !k->echo && k->physical_key == Key::ESCAPE) {
            accept_event();
            cancel();
        }
        return;
    }
    // Pointer input over the dim goes no further.
    if (dynamic_cast<InputEventMouse*>(&event) != nullptr) accept_event();
}

void AcceptDialog::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_WM_GO_BACK_REQUEST && _close_on_back && is_visible_in_tree()) cancel();
}

void AcceptDialog::_draw(Canvas& canvas) {
    canvas.draw_rect(Rect2({0, 0}, size()), theme_color("dim_color"));
}

}  // namespace khv::platform
