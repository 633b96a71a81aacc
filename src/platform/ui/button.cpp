/*
 * Turns mouse and key events into button signals, and lays out and draws the label and icon that
 * make up the button's face. Input changes `_holding`, `_inside` and `_pressed`; draw_mode()
 * reduces these, with the disabled and hover state, to one mode, which picks both the style box
 * and the text colour. Sizes are measured against the margins of the "normal" style box in every
 * mode, so a change of mode doesn't move the content. Signal handlers may destroy the button, so
 * code that needs it after an emit checks a WeakRef first.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/ui/container.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

Button::Button(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::POINTING_HAND);
    // The label is ours, not a child the caller placed: it draws the text and is never the icon.
    auto label = std::make_unique<Label>(_text, "_Text");
    label->set_horizontal_alignment(HorizontalAlignment::CENTER);
    label->set_vertical_alignment(VerticalAlignment::CENTER);
    // The moved unique_ptr hands over ownership, and the methods below use this plain pointer
    // without a null check, so the label must stay a child for the button's whole life.
    _label = add_child(std::move(label));
}

// The label measures and draws the text, while `_text` decides whether the label is shown and the
// icon gap counted, so both copies change together.
void Button::set_text(std::string text) {
    _text = std::move(text);
    _label->set_text(_text);
    update_minimum_size();
}

// Setting the current value returns before the signal, so a `toggled` handler that sets the same
// state again doesn't recurse. The new state is stored before handlers run.
void Button::set_pressed(bool value, bool silent) {
    if (_pressed == value) return;
    _pressed = value;
    queue_redraw();
    if (!silent) toggled.emit(_pressed);
}

void Button::set_disabled(bool disabled) {
    if (_disabled == disabled) return;
    _disabled = disabled;
    // Drops a press in progress, so its release does nothing even if the button is enabled again
    // in between.
    if (disabled) _holding = false;
    queue_redraw();
}

void Button::set_clip_text(bool clip) {
    _label->set_ellipsis(clip);
    update_minimum_size();
}

void Button::set_text_alignment(HorizontalAlignment align) { _label->set_horizontal_alignment(align); }

// Takes the first visible control among the children other than the label, so hiding one icon lets
// the next take its place.
Control* Button::icon() const {
    for (Node* n : children())
        if (n != _label)
            if (auto* c = dynamic_cast<Control*>(n); c != nullptr && c->is_visible()) return c;
    return nullptr;
}

void Button::press() {
    if (_disabled) return;
    WeakRef<Button> self(this);
    if (_toggle_mode) {
        set_pressed(!_pressed);
        // A `toggled` handler may have destroyed the button, and `pressed` with it.
        if (!self) return;
    }
    pressed.emit();
}

// A held press counts as down only while the pointer is inside, so dragging off shows the button
// up again, unless it is toggled on. HOVER_PRESSED therefore means toggled on, hovered and not
// held.
Button::DrawMode Button::draw_mode() const {
    if (_disabled) return DrawMode::DISABLED;
    const bool down = (_holding && _inside) || (_toggle_mode && _pressed);
    if (down) return is_hovered() && !_holding ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    return is_hovered() ? DrawMode::HOVER : DrawMode::NORMAL;
}

std::string_view Button::style_name() const {
    switch (draw_mode()) {
        case DrawMode::DISABLED:
            return "disabled";
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED:
            return "pressed";
        case DrawMode::HOVER:
            return "hover";
        case DrawMode::NORMAL:
            return "normal";
    }
    return "normal";
}

Color Button::font_color() const {
    switch (draw_mode()) {
        case DrawMode::DISABLED:
            return theme_color("font_disabled_color");
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED:
            return theme_color("font_pressed_color");
        case DrawMode::HOVER:
            return theme_color("font_hover_color");
        case DrawMode::NORMAL:
            return theme_color("font_color");
    }
    return theme_color("font_color");
}

Rect2 Button::content_rect() const {
    const StyleBox box = theme_stylebox("normal");
    float l = box.content_margin[0], r = box.content_margin[2] + extra_width();
    // The extra width changes sides together with the margins. With width 200, margins of 12 and
    // an extra 56, the content is 120 wide and starts at 12, or at 68 when right to left.
    if (is_layout_rtl()) std::swap(l, r);
    return {l, box.content_margin[1], std::max(0.0f, size().x - l - r),
            std::max(0.0f, size().y - box.content_margin[1] - box.content_margin[3])};
}

// A 24x24 icon, an 80x20 text, a separation of 8 and margins of 12 at the sides and 6 above and
// below give 80 + 24 + 8 + 24 = 136 by 24 + 12 = 36.
Vec2 Button::_get_minimum_size() const {
    const StyleBox box = theme_stylebox("normal");
    Vec2 content = _text.empty() ? Vec2{} : _label->minimum_size();
    if (const Control* ic = icon()) {
        const Vec2 im = ic->minimum_size();
        content.x += im.x + (_text.empty() ? 0.0f : static_cast<float>(theme_constant("h_separation")));
        content.y = std::max(content.y, im.y);
    }
    return {content.x + box.content_margin[0] + box.content_margin[2] + extra_width(),
            content.y + box.content_margin[1] + box.content_margin[3]};
}

Vec2 Button::_get_preferred_size() const {
    const Vec2 m = _get_minimum_size();
    if (_text.empty()) return m;
    // A cut text adds back what its ellipsis took away.
    return {m.x + std::max(0.0f, _label->preferred_size().x - _label->minimum_size().x), m.y};
}

void Button::_layout_children() {
    // The label looks at its overrides first, so this gives it the button's own font before it is
    // measured and placed. Equal values return early, so repeating this in each pass is cheap.
    _label->add_theme_font_size_override("font_size", theme_font_size());
    _label->add_theme_font_weight_override("font", theme_font_weight());
    _label->add_theme_color_override("font_color", font_color());
    _label->set_visible(!_text.empty());
    Rect2 inner = content_rect();
    const bool rtl = is_layout_rtl();
    Control* ic = icon();
    // A button without text whose content is a row or column of its own (a card) is filled by it, which
    // lays its children out from the leading edge; a lone icon sits in the middle.
    if (ic != nullptr && _text.empty() && dynamic_cast<Container*>(ic) != nullptr) {
        ic->place(inner);
        // Skips the icon placement below, which would shrink the container to its minimum size.
        ic = nullptr;
    }
    if (ic != nullptr) {
        const Vec2 im = ic->minimum_size();
        const float y = inner.position.y + std::floor((inner.size.y - im.y) / 2);
        if (_text.empty()) {
            ic->set_position({inner.position.x + std::floor((inner.size.x - im.x) / 2), y});
        } else {
            const float sep = static_cast<float>(theme_constant("h_separation"));
            ic->set_position({rtl ? inner.right() - im.x : inner.position.x, y});
            // With the inner area at x 12 and 176 wide, a 24 wide icon and a separation of 8, the
            // text gets 144, from x 44, or from x 12 with the icon at 164 when right to left.
            inner.size.x = std::max(0.0f, inner.size.x - im.x - sep);
            if (!rtl) inner.position.x += im.x + sep;
        }
        ic->place({ic->position(), im});
    }
    _label->place(inner);
}

void Button::_focus_changed(bool) { queue_redraw(); }

void Button::_gui_input(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->button != MouseButton::LEFT) return;
        // Accepted before the disabled check, so a disabled button still takes the click.
        accept_event();
        if (_disabled) return;
        if (b->pressed) {
            _holding = true;
            _inside = true;
            queue_redraw();
            button_down.emit();
        } else if (_holding) {
            // Cleared before the signal, so `button_up` handlers already see is_held() as false.
            _holding = false;
            queue_redraw();
            WeakRef<Button> self(this);
            button_up.emit();
            // Tests the release position itself rather than `_inside`, which is only as recent as
            // the last motion event.
            if (self && has_point(b->position)) press();
        }
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_holding) {
            const bool inside = has_point(m->position);
            if (inside != _inside) {
                _inside = inside;
                queue_redraw();
            }
            accept_event();
        }
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        const bool activate = k->physical_key == Key::ENTER || k->physical_key == Key::KP_ENTER ||
                              k->physical_key == Key::SPACE;
        SceneTree* t = tree();
        if (!activate || k->modifiers.any() || t == nullptr || !GuiManager::of(*t).focus_visible()) return;
        // Repeats and releases are accepted too, but only the first key-down acts, so holding
        // Enter presses once.
        accept_event();
        if (k->pressed && !k->echo) press();
    }
}

void Button::_draw(Canvas& canvas) {
    // A change of mode queues a redraw but no layout pass, so the label's colour has to be
    // refreshed here as well.
    _label->add_theme_color_override("font_color", font_color());
    const Rect2 r({0, 0}, size());
    canvas.draw_style_box(theme_stylebox(style_name()), r);
    SceneTree* t = tree();
    if (has_focus() && t != nullptr && GuiManager::of(*t).focus_visible())
        canvas.draw_style_box(theme_stylebox("focus"), r.grown(2));
}

}  // namespace khv::platform
