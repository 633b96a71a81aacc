/*
 * Provides the state and input handling common to editable text controls. Committed text,
 * compositions and editing keys act on one buffer; a successful edit passes through changed(),
 * which restarts the blink, redraws and notifies listeners. Focus switches on the per-frame blink
 * and tells the GUI manager whether text input is wanted. Subclasses offer events to the handlers
 * here and do their own layout and drawing.
 */
#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

namespace {
// The caret shows for the first 0.6 s of every second.
bool blink_on(double t) { return std::fmod(t, 1.0) < 0.6; }
}  // namespace

TextField::TextField(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::IBEAM);
}

void TextField::set_placeholder(std::string text) {
    _placeholder = std::move(text);
    queue_redraw();
}

void TextField::set_editable(bool editable) {
    _editable = editable;
    queue_redraw();
}

// Each side is at least 1, so a field smaller than its margins still has a positive area: width 15
// with margins of 10 and 10 gives 1, not -5.
Rect2 TextField::text_rect() const {
    const StyleBox box = theme_stylebox("normal");
    return {box.content_margin[0], box.content_margin[1],
            std::max(1.0f, size().x - box.content_margin[0] - box.content_margin[2]),
            std::max(1.0f, size().y - box.content_margin[1] - box.content_margin[3])};
}

std::string_view TextField::box_style() const {
    return !_editable ? "read_only" : has_focus() ? "focus" : "normal";
}

std::string TextField::shown_text() const {
    std::string shown = _buffer.text();
    // Only the returned copy is altered; the composition never enters the buffer this way.
    if (!_composition.empty()) shown.insert(_buffer.caret(), _composition);
    return shown;
}

bool TextField::caret_visible() const { return has_focus() && _editable && blink_on(_blink); }

void TextField::changed() {
    _blink = 0;
    queue_redraw();
    text_changed.emit(_buffer.text());
}

void TextField::_focus_changed(bool focused) {
    set_process(focused);
    _blink = 0;
    // A composition not committed by the time focus leaves is discarded.
    if (!focused) _composition.clear();
    if (SceneTree* t = tree()) {
        GuiManager& gui = GuiManager::of(*t);
        // Set before the signal goes out, so its receivers can already read the new area. A
        // read-only field announces that no input is wanted.
        gui.text_input_area = global_rect();
        gui.text_input_wanted.emit(focused && _editable);
    }
    queue_redraw();
}

void TextField::_process(double delta) {
    const bool was_on = blink_on(_blink);
    _blink += delta;
    // Redraws only when the caret flips, about twice a second instead of on every frame.
    if (blink_on(_blink) != was_on) queue_redraw();
}

bool TextField::handle_text_input(InputEvent& event) {
    if (auto* text = dynamic_cast<InputEventText*>(&event)) {
        accept_event();
        // The committed text takes the place of the composition, which would otherwise be shown
        // beside it.
        _composition.clear();
        if (_editable && _buffer.insert(text->text)) changed();
        return true;
    }
    if (auto* comp = dynamic_cast<InputEventTextComposition*>(&event)) {
        accept_event();
        if (_editable) _composition = comp->text;
        queue_redraw();
        return true;
    }
    return false;
}

// Returns true for a recognised key even if nothing changed, as with Backspace in a read-only
// field, so that the caller still swallows it. Letters without Ctrl return false and are left to
// the typing check.
bool TextField::handle_edit_key(const InputEventKey& key, bool ctrl) {
    SceneTree* t = tree();
    switch (key.physical_key) {
        case Key::BACKSPACE:
            if (_editable && _buffer.backspace()) changed();
            return true;
        case Key::DELETE:
            if (_editable && _buffer.delete_forward()) changed();
            return true;
        case Key::A:
            if (!ctrl) return false;
            _buffer.select_all();
            return true;
        case Key::C:
        case Key::X:
            if (!ctrl) return false;
            if (_buffer.has_selection() && t != nullptr) {
                GuiManager::of(*t).set_clipboard(_buffer.selected_text());
                // The clipboard is filled before the deletion, since the selected text is gone
                // afterwards. In a read-only field, cutting thus only copies.
                if (key.physical_key == Key::X && _editable && _buffer.delete_selection()) changed();
            }
            return true;
        case Key::V:
            if (!ctrl) return false;
            if (_editable && t != nullptr && _buffer.insert(filter_paste(GuiManager::of(*t).get_clipboard())))
                changed();
            return true;
        default:
            return false;
    }
}

bool TextField::is_typing_key(const InputEventKey& key, bool ctrl) {
    // Tests the key code rather than the physical key used for shortcuts. Code 0x65 passes; 0x0D,
    // 0x7F and anything from 0x40000000 up do not.
    return !ctrl && !key.modifiers.alt && key.key >= 0x20 && key.key < 0x40000000 && key.key != 0x7F;
}

}  // namespace khv::platform
