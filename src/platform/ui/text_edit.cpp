/*
 * Implements a multi-line text control on top of a shared text field base. Keyboard, mouse and
 * text events edit the buffer or move its caret, then queue a redraw; drawing lays the text out
 * afresh, adjusts the scroll so the caret's line fits, and paints selection, lines and caret.
 * Caret drawing, selection drawing and mouse hit-testing all go through one mapping from byte
 * offset to position, which lays out the text before the offset. That mapping and the drawing must
 * use the same text style, or the caret would drift away from the glyphs.
 */
#include "platform/ui/text_edit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

TextEdit::TextEdit(std::string name) : TextField(std::move(name)) {}

void TextEdit::set_text(std::string_view text) {
    _buffer.set_text(text);
    queue_redraw();
}

void TextEdit::set_wrap(bool wrap) {
    _wrap = wrap;
    queue_redraw();
}

void TextEdit::set_fixed_left_to_right(bool fixed) {
    _fixed_ltr = fixed;
    queue_redraw();
}

// The wrap width is the inner width of the field, so a resize changes the line breaks at the next
// layout. With fixed left to right, both direction and alignment ignore the language; otherwise
// the direction is left to the layout while the alignment follows the interface's.
TextStyle TextEdit::text_style() const {
    TextStyle style;
    style.size = static_cast<float>(theme_font_size());
    style.weight = theme_font_weight();
    style.direction = _fixed_ltr ? TextDirection::LTR : TextDirection::AUTO;
    style.align = (_fixed_ltr || !is_layout_rtl()) ? TextAlign::LEFT : TextAlign::RIGHT;
    style.max_width = text_rect().size.x;
    style.wrap = _wrap;
    style.ellipsis = false;
    return style;
}

// Does not depend on the text, so the field does not grow as the user types. With a font size of
// 20 and margins of 10 and 6 this gives 100 by 64: 80 + 20 wide, 52 + 12 high.
Vec2 TextEdit::_get_minimum_size() const {
    const StyleBox box = theme_stylebox("normal");
    return {80 + box.content_margin[0] + box.content_margin[2],
            static_cast<float>(theme_font_size()) * 2.6f + box.content_margin[1] + box.content_margin[3]};
}

int TextEdit::line_count() const {
    const auto layout = TextServer::singleton().layout(_buffer.text(), text_style());
    return layout ? static_cast<int>(layout->lines.size()) : 0;
}

Vec2 TextEdit::position_of(size_t offset) const {
    // The end of the text before the caret, laid out the same way, is where the caret stands; a
    // caret right after a line break starts the next line.
    const std::string_view t(_buffer.text());
    const TextStyle style = text_style();
    const auto before = TextServer::singleton().layout(t.substr(0, offset), style);
    // With nothing laid out before the caret, it stands at the starting edge of the first line:
    // the right edge when aligned right, else 0.
    if (!before || before->lines.empty()) return {style.align == TextAlign::RIGHT ? style.max_width : 0, 0};
    const auto& last = before->lines.back();
    float line_top = last.baseline - last.ascent;
    // In a right-to-left line the text ends at its left edge, so the caret goes there.
    float x = last.rtl ? last.left : last.left + last.width;
    if (offset > 0 && t[offset - 1] == '\n') {
        // For "ab\n" and offset 3, the last line laid out is the one holding "ab"; its bottom is
        // taken as the top of the caret's line.
        line_top = last.baseline + last.descent;
        x = style.align == TextAlign::RIGHT ? style.max_width : 0;
    }
    return {x, line_top};
}

// Tries each code point boundary and keeps the one whose caret position is nearest. Every try lays
// out the text before it, so the cost climbs steeply with long texts.
size_t TextEdit::offset_at(Vec2 local) const {
    const Rect2 area = text_rect();
    // Brings the point from the field's frame into the text's frame, where position_of answers:
    // the margins come off and the scroll is added back.
    const Vec2 target{local.x - area.position.x, local.y - area.position.y + _scroll};
    size_t best = 0;
    float best_d = 1e30f;
    const float line_h = static_cast<float>(theme_font_size()) * 1.4f;
    for (size_t at = 0;; at = _buffer.next_boundary(at)) {
        const Vec2 p = position_of(at);
        const float dy = std::abs(p.y + line_h / 2 - target.y);
        // Vertical distance weighs four times as much, so the row under the pointer usually wins
        // over a closer column in another row. With a row height of 28 and the pointer at mid-row,
        // a boundary 50 px aside in that row scores 50, while one straight below in the next row
        // scores 28 * 4 = 112.
        const float d = dy * 4 + std::abs(p.x - target.x);
        if (d < best_d) {
            best_d = d;
            best = at;
        }
        // Checked after the candidate is scored, so the end of the text can be chosen too, and an
        // empty text yields 0.
        if (at >= _buffer.text().size()) break;
    }
    return best;
}

// Lines here are the stretches between '\n' characters, not wrapped rows. The column is counted in
// code points, because bytes would misplace the caret after multi-byte characters. In "héllo\nab"
// with the caret at byte 6 the column is 5; moving down starts at byte 7 and stops after two steps
// at byte 9, the end of the shorter line.
void TextEdit::move_line(int direction, bool select) {
    const std::string& t = _buffer.text();
    size_t caret = _buffer.caret();
    size_t line_start = caret;
    while (line_start > 0 && t[line_start - 1] != '\n') --line_start;
    size_t column = 0;
    for (size_t i = line_start; i < caret; i = _buffer.next_boundary(i)) ++column;
    size_t target_start;
    if (direction < 0) {
        // There is no line above, so Up goes to the very start of the text; Down on the last line
        // likewise goes to its end.
        if (line_start == 0) {
            _buffer.set_caret(0, select);
            return;
        }
        // This is the '\n' that ends the previous line; the search runs back from it, so it is not
        // mistaken for the break before that line.
        target_start = line_start - 1;
        while (target_start > 0 && t[target_start - 1] != '\n') --target_start;
    } else {
        size_t end = caret;
        while (end < t.size() && t[end] != '\n') ++end;
        if (end >= t.size()) {
            _buffer.set_caret(t.size(), select);
            return;
        }
        target_start = end + 1;
    }
    size_t at = target_start;
    for (size_t c = 0; c < column && at < t.size() && t[at] != '\n'; ++c) at = _buffer.next_boundary(at);
    _buffer.set_caret(at, select);
}

void TextEdit::_gui_input(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->is_wheel()) {
            if (b->pressed) {
                _scroll = std::max(0.0f, _scroll + (b->button == MouseButton::WHEEL_DOWN ? 40.0f : -40.0f));
                queue_redraw();
            }
            accept_event();
            return;
        }
        if (b->button != MouseButton::LEFT) return;
        accept_event();
        if (b->pressed) {
            _buffer.set_caret(offset_at(b->position), b->modifiers.shift);
            _selecting = true;
        } else {
            _selecting = false;
        }
        queue_redraw();
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        // Motion matters only between a left press and its release. Selecting keeps the anchor
        // where the press left it.
        if (_selecting) {
            _buffer.set_caret(offset_at(m->position), true);
            queue_redraw();
            accept_event();
        }
        return;
    }
    // Goes before the key handling; these events are accepted inside, so nothing is left to do.
    if (handle_text_input(event)) return;
    auto* k = dynamic_cast<InputEventKey*>(&event);
    if (k == nullptr || !k->pressed) return;
    const bool shift = k->modifiers.shift;
    const bool ctrl = k->modifiers.ctrl || k->modifiers.meta;
    switch (k->physical_key) {
        case Key::LEFT:
            ctrl ? _buffer.move_word_left(shift) : _buffer.move_left(shift);
            break;
        case Key::RIGHT:
            ctrl ? _buffer.move_word_right(shift) : _buffer.move_right(shift);
            break;
        case Key::UP:
            move_line(-1, shift);
            break;
        case Key::DOWN:
            move_line(1, shift);
            break;
        case Key::HOME:
            ctrl ? _buffer.set_caret(0, shift) : _buffer.move_home(shift);
            break;
        case Key::END:
            ctrl ? _buffer.set_caret(_buffer.text().size(), shift) : _buffer.move_end(shift);
            break;
        case Key::ENTER:
        case Key::KP_ENTER:
            // At the length limit the insertion may change nothing, and then no change is
            // announced.
            if (_editable && _buffer.insert("\n")) changed();
            break;
        // Returns before the event is accepted, so these two keys stay available outside the
        // field.
        case Key::ESCAPE:
        case Key::TAB:
            return;
        default:
            // Printable keys arrive as text events: their presses are swallowed.
            if (!handle_edit_key(*k, ctrl) && !is_typing_key(*k, ctrl)) return;
            break;
    }
    // Reached only by keys the field has used. Restarting the blink keeps the caret visible while
    // it is being moved.
    accept_event();
    restart_blink();
    queue_redraw();
}

void TextEdit::_draw(Canvas& canvas) {
    canvas.draw_style_box(theme_stylebox(box_style()), Rect2({0, 0}, size()));
    const Rect2 area = text_rect();
    TextServer& ts = TextServer::singleton();
    const TextStyle style = text_style();
    const float line_h = static_cast<float>(theme_font_size()) * 1.4f;
    // Keep the caret's line inside the field.
    const Vec2 caret = position_of(_buffer.caret());
    // With a height of 100, a row of 28 and the caret at 200, the scroll becomes 128 and the row
    // fills 72 to 100. The top check comes second, so it prevails when the field is lower than one
    // row.
    if (caret.y - _scroll > area.size.y - line_h) _scroll = caret.y - area.size.y + line_h;
    if (caret.y - _scroll < 0) _scroll = caret.y;
    _scroll = std::max(0.0f, _scroll);
    const std::string shown = shown_text();
    // A composition counts as content here, so the placeholder disappears before anything is
    // committed.
    if (shown.empty() && !_placeholder.empty()) {
        if (const auto layout = ts.layout(_placeholder, style))
            ts.draw(canvas, *layout, area.position, theme_color("font_placeholder_color"));
    }
    if (_buffer.has_selection() && has_focus()) {
        // Selection drawn line by line between its two ends.
        const Vec2 a = position_of(_buffer.selection_start()), b = position_of(_buffer.selection_end());
        const Color sel = theme_color("selection_color");
        // Steps by the assumed row height; the half pixel absorbs rounding in the sums. The first
        // band starts at the selection's start, the last stops at its end, and those between span
        // the full width.
        for (float y = a.y; y <= b.y + 0.5f; y += line_h) {
            const float l = y == a.y ? a.x : 0;
            const float r = std::abs(y - b.y) < 0.5f ? b.x : area.size.x;
            const float top = y - _scroll;
            if (r > l && top + line_h > 0 && top < area.size.y)
                canvas.draw_rect({area.position.x + l, area.position.y + top, r - l, line_h}, sel);
        }
    }
    if (const auto layout = ts.layout(shown, style)) {
        // Works on a copy, so the layout obtained from the text server is left as it was.
        TextLayout visible = *layout;
        // Only the lines wholly inside the field are shown: a line scrolled half out would be drawn over
        // the field's border and beyond it.
        std::vector<TextLayout::Line> kept;
        std::vector<TextLayout::Glyph> glyphs;
        for (const auto& line : layout->lines) {
            const float top = line.baseline - line.ascent - _scroll;
            if (top < -1.0f || top + line.ascent + line.descent > area.size.y + 1.0f) continue;
            TextLayout::Line l = line;
            // Lines refer to their glyphs by index, so these must be renumbered once lines are
            // dropped. With lines of 5, 4 and 6 glyphs and the first one hidden, the others start
            // at 0 and 4 instead of 5 and 9.
            l.first_glyph = glyphs.size();
            for (size_t g = 0; g < line.glyph_count; ++g)
                glyphs.push_back(layout->glyphs[line.first_glyph + g]);
            kept.push_back(l);
        }
        visible.lines = std::move(kept);
        visible.glyphs = std::move(glyphs);
        ts.draw(canvas, visible, {area.position.x, area.position.y - _scroll}, theme_color("font_color"));
    }
    if (caret_visible()) {
        // Keeps the caret within the field's inner width even when its text position lies outside.
        const float cx = area.position.x + std::clamp(caret.x, 0.0f, area.size.x);
        const float cy = area.position.y + caret.y - _scroll;
        canvas.draw_line({cx, cy + 2}, {cx, cy + line_h - 2}, theme_color("caret_color"), 2.0f);
    }
}

}  // namespace khv::platform
