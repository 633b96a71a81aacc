/*
 * Edits and draws one line of text that scrolls sideways under its caret. Input moves the caret or
 * changes the text in the buffer, then the scroll is adjusted and a redraw queued; typing,
 * composition and editing keys are handed to the TextField base first or from the key switch.
 * Positions come from measuring text: x_of() maps a byte offset to an x in the unscrolled line,
 * and lead() and the scroll shift that into the field. Caret, selection, hit testing and drawing
 * must all apply the same shift, or clicks would land beside the glyphs.
 */
#include "platform/ui/line_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

LineEdit::LineEdit(std::string name) : TextField(std::move(name)) {}

void LineEdit::set_text(std::string_view text) {
    _buffer.set_text(text);
    // The old scroll belongs to the old text. The next draw scrolls again if the caret needs it.
    _scroll = 0;
    queue_redraw();
}

void LineEdit::set_text_direction(TextDirection direction) {
    _direction = direction;
    queue_redraw();
}

TextStyle LineEdit::text_style() const {
    TextStyle style;
    style.size = static_cast<float>(theme_font_size());
    style.weight = theme_font_weight();
    style.direction = _direction;
    style.wrap = false;
    style.ellipsis = false;
    return style;
}

Vec2 LineEdit::_get_minimum_size() const {
    const StyleBox box = theme_stylebox("normal");
    // Measures a tall letter and one with a descender rather than the content, so the height does
    // not jump while typing. Without a layout it falls back to 1.3 times the font size, 26 for
    // size 20.
    const auto one = TextServer::singleton().layout("Xg", text_style());
    const float h = one ? one->size.y : static_cast<float>(theme_font_size()) * 1.3f;
    return {60 + box.content_margin[0] + box.content_margin[2],
            std::ceil(h) + box.content_margin[1] + box.content_margin[3]};
}

float LineEdit::x_of(size_t offset) const {
    // The width of the text before the offset; a right-to-left line runs from the right end.
    const std::string& t = _buffer.text();
    const auto whole = TextServer::singleton().layout(t, text_style());
    const auto before = TextServer::singleton().layout(std::string_view(t).substr(0, offset), text_style());
    const float w = before ? before->size.x : 0;
    const bool rtl = whole && !whole->lines.empty() && whole->lines.front().rtl;
    return rtl ? (whole ? whole->size.x : 0) - w : w;
}

float LineEdit::lead() const {
    // A right-to-left text shorter than the field starts at its right edge, where it is read from.
    if (size().x <= 0) return 0;
    const auto whole = TextServer::singleton().layout(_buffer.text(), text_style());
    if (!whole || whole->lines.empty() || !whole->lines.front().rtl) return 0;
    // The 2 units leave room for the caret at the right end: a text of 50 in an area of 200 gets a
    // lead of 148 and ends at 198. A text that does not fit gets 0 and relies on the scroll.
    return std::max(0.0f, text_rect().size.x - whole->size.x - 2);
}

float LineEdit::caret_x() const { return text_rect().position.x + lead() + x_of(_buffer.caret()) - _scroll; }

size_t LineEdit::offset_at(float x) const {
    // The inverse of caret_x(): takes the field's x back to the unscrolled line that x_of()
    // measures in.
    const float target = x - text_rect().position.x - lead() + _scroll;
    size_t best = 0;
    float best_d = std::abs(x_of(0) - target);
    // Tries each boundary up to the end, as x falls with the offset in right-to-left text and may
    // go both ways in mixed text, so stopping at the first rise in distance could miss the
    // nearest. The size test comes after the measurement so that the end itself is a candidate,
    // and an empty text stops after one pass. On a tie the earlier offset stays.
    for (size_t at = _buffer.next_boundary(0);; at = _buffer.next_boundary(at)) {
        const float d = std::abs(x_of(at) - target);
        if (d < best_d) {
            best_d = d;
            best = at;
        }
        if (at >= _buffer.text().size()) break;
    }
    return best;
}

void LineEdit::keep_caret_visible() {
    if (size().x <= 0) return;  // not laid out yet: the first draw scrolls
    const float w = text_rect().size.x;
    const float x = x_of(_buffer.caret());
    // Scrolls just far enough to show the caret: at x = 150 in an area of 100 the scroll becomes
    // 52, which puts the caret at 98. While the caret stays in view the scroll is left alone.
    if (x - _scroll > w - 2) _scroll = x - w + 2;
    if (x - _scroll < 0) _scroll = x;
    _scroll = std::max(0.0f, _scroll);
}

void LineEdit::changed() {
    // The scroll is brought up to date before the base class reacts to the change.
    keep_caret_visible();
    TextField::changed();
}

std::string LineEdit::filter_paste(std::string pasted) const {
    // A line break has no place in a single line, so "a\nb" is pasted as "a b" and the words stay
    // apart.
    std::replace(pasted.begin(), pasted.end(), '\n', ' ');
    return pasted;
}

void LineEdit::_gui_input(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->button != MouseButton::LEFT) return;
        accept_event();
        if (b->pressed) {
            if (b->double_click) {
                // Dragging is not started here, so a slight movement before the release does not
                // replace the full selection with one up to the pointer.
                _buffer.select_all();
            } else {
                _buffer.set_caret(offset_at(b->position.x), b->modifiers.shift);
                _selecting = true;
            }
            restart_blink();
            queue_redraw();
        } else {
            _selecting = false;
        }
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_selecting) {
            _buffer.set_caret(offset_at(m->position.x), true);
            keep_caret_visible();
            queue_redraw();
            accept_event();
        }
        return;
    }
    // Must run before the key handling below, which ignores whatever is not a pressed key.
    if (handle_text_input(event)) return;
    auto* k = dynamic_cast<InputEventKey*>(&event);
    if (k == nullptr || !k->pressed) return;
    const bool shift = k->modifiers.shift;
    const bool ctrl = k->modifiers.ctrl || k->modifiers.meta;
    // The line runs right to left when its end lies left of its start. For an empty text both are
    // equal, so arrows act as in left to right.
    const bool rtl_text = x_of(_buffer.text().size()) < x_of(0);
    bool handled = true;
    switch (k->physical_key) {
        case Key::LEFT:
        case Key::RIGHT: {
            // Arrows move visually: in a right-to-left line, Left goes toward the end of the text.
            const bool forward = (k->physical_key == Key::RIGHT) != rtl_text;
            if (ctrl)
                forward ? _buffer.move_word_right(shift) : _buffer.move_word_left(shift);
            else
                forward ? _buffer.move_right(shift) : _buffer.move_left(shift);
            break;
        }
        case Key::HOME:
            _buffer.move_home(shift);
            break;
        case Key::END:
            _buffer.move_end(shift);
            break;
        case Key::ENTER:
        case Key::KP_ENTER:
            text_submitted.emit(_buffer.text());
            break;
        case Key::ESCAPE:
            return;  // dialogs above close on it
        case Key::TAB:
            return;  // focus navigation
        default:
            // Printable keys arrive as text events: their presses are swallowed.
            handled = handle_edit_key(*k, ctrl) || is_typing_key(*k, ctrl);
            break;
    }
    // A key nobody used here is left unaccepted, and the caret's blink is not restarted for it.
    if (!handled) return;
    accept_event();
    keep_caret_visible();
    restart_blink();
    queue_redraw();
}

void LineEdit::_draw(Canvas& canvas) {
    canvas.draw_style_box(theme_stylebox(box_style()), Rect2({0, 0}, size()));
    // Needed again here because set_text() resets the scroll and changes made before the first
    // layout could not scroll at all. It has to come before the left edge is computed.
    keep_caret_visible();
    const Rect2 area = text_rect();
    TextServer& ts = TextServer::singleton();
    const TextStyle style = text_style();
    const std::string& t = _buffer.text();
    if (t.empty() && _composition.empty()) {
        if (!_placeholder.empty()) {
            TextStyle ph = style;
            // Unlike the text, the placeholder does not scroll, so one that is too long is cut
            // with an ellipsis. Its side follows the layout, not the forced text direction.
            ph.max_width = area.size.x;
            ph.ellipsis = true;
            ph.align = is_layout_rtl() ? TextAlign::RIGHT : TextAlign::LEFT;
            if (const auto layout = ts.layout(_placeholder, ph))
                ts.draw(canvas, *layout,
                        {area.position.x, area.position.y + std::floor((area.size.y - layout->size.y) / 2)},
                        theme_color("font_placeholder_color"));
        }
    }
    // The text with any composition spliced in at the caret.
    const auto layout = ts.layout(shown_text(), style);
    const float line_h = layout ? layout->size.y : area.size.y;
    const float y = area.position.y + std::floor((area.size.y - line_h) / 2);
    const float left = area.position.x + lead() - _scroll;  // where the text's left end is drawn
    if (_buffer.has_selection() && has_focus()) {
        const float a = x_of(_buffer.selection_start()), b = x_of(_buffer.selection_end());
        // In right-to-left text the selection's start has the larger x, hence min and max. The
        // rectangle is cut to the text area, and a selection scrolled out of view draws nothing.
        const float l = std::max(area.left(), left + std::min(a, b));
        const float r = std::min(area.right(), left + std::max(a, b));
        if (r > l) canvas.draw_rect({l, y, r - l, line_h}, theme_color("selection_color"));
    }
    if (layout) {
        // Text that scrolled out of the field is not shown: glyphs are placed and cut by hand, since
        // a field is one short line. A text that fits keeps every glyph (a joined script's first letter
        // may have almost no advance of its own at the right end).
        TextLayout visible = *layout;
        const bool fits = layout->size.x <= area.size.x;
        std::erase_if(visible.glyphs, [&](const TextLayout::Glyph& g) {
            if (fits) return false;
            // The glyph's origin relative to the text area. At font size 20 in an area of 200,
            // origins beyond 194 are dropped, since a glyph starting there would mostly stick out;
            // on the left one unit of slack is allowed.
            const float gx = g.origin.x + left - area.position.x;
            return gx < -1.0f || gx > area.size.x - static_cast<float>(theme_font_size()) * 0.3f;
        });
        // The line's glyph range still refers to the list before the erase and could run past its
        // end, so it is reset to cover what is left.
        for (auto& line : visible.lines) {
            line.first_glyph = 0;
            line.glyph_count = visible.glyphs.size();
        }
        if (visible.lines.size() > 1) visible.lines.resize(1);
        ts.draw(canvas, visible, {left, y}, theme_color("font_color"));
    }
    if (!_composition.empty()) {
        // The composition is not in the buffer yet, so the underline starts at the caret's x in
        // the committed text and takes its length from measuring the composition alone.
        const float a = x_of(_buffer.caret());
        const auto comp = ts.layout(_composition, style);
        const float w = comp ? comp->size.x : 0;
        canvas.draw_line({left + a, y + line_h - 1}, {left + a + w, y + line_h - 1},
                         theme_color("font_color"), 1.5f);
    }
    if (caret_visible()) {
        // Keeps the caret inside the text area even when its computed x falls just outside.
        const float cx = std::clamp(caret_x(), area.left(), area.right());
        canvas.draw_line({cx, y + 2}, {cx, y + line_h - 2}, theme_color("caret_color"), 2.0f);
    }
}

}  // namespace khv::platform
