/*
 * Lays out a string through the text server and draws it, and reports the size it needs to its
 * parent. style_for_width() is the one place where theme, direction, alignment and limits become a
 * TextStyle; drawing, line counts and size requests all start from it. Setters that can alter the
 * measured size also ask for a new minimum size, while the alignment setters only redraw. No
 * layout is kept here: each query asks the server again with the current text and width.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/render/canvas.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_server.h"

namespace khv::platform {

Label::Label(std::string text, std::string name) : Control(std::move(name)), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    queue_redraw();
    update_minimum_size();
}

void Label::set_autowrap(bool wrap) {
    _wrap = wrap;
    queue_redraw();
    update_minimum_size();
}

void Label::set_ellipsis(bool cut) {
    _ellipsis = cut;
    queue_redraw();
    update_minimum_size();
}

void Label::set_max_lines(int lines) {
    // Negative counts become 0, which means no limit.
    _max_lines = std::max(0, lines);
    queue_redraw();
    update_minimum_size();
}

void Label::set_horizontal_alignment(HorizontalAlignment align) {
    _h_align = align;
    queue_redraw();
}

void Label::set_vertical_alignment(VerticalAlignment align) {
    _v_align = align;
    queue_redraw();
}

void Label::set_text_direction(TextDirection direction) {
    _direction = direction;
    queue_redraw();
    update_minimum_size();
}

TextStyle Label::style_for_width(float width) const {
    TextStyle style;
    style.size = static_cast<float>(theme_font_size());
    style.weight = theme_font_weight();
    style.direction = _direction;
    // AUTO is passed on to the text layout only while layout_direction() is INHERITED. With an
    // explicit layout direction the text takes that side as its base, whatever its letters are.
    if (style.direction == TextDirection::AUTO && layout_direction() != LayoutDirection::INHERITED)
        style.direction = is_layout_rtl() ? TextDirection::RTL : TextDirection::LTR;
    // START and END follow the layout's side, while LEFT and RIGHT stay physical. This uses the
    // layout direction, not the text's own: a forced left-to-right code in a right-to-left layout
    // still sits at the right under START.
    const bool rtl = is_layout_rtl();
    switch (_h_align) {
        case HorizontalAlignment::START:
            style.align = rtl ? TextAlign::RIGHT : TextAlign::LEFT;
            break;
        case HorizontalAlignment::END:
            style.align = rtl ? TextAlign::LEFT : TextAlign::RIGHT;
            break;
        case HorizontalAlignment::CENTER:
            style.align = TextAlign::CENTER;
            break;
        case HorizontalAlignment::LEFT:
            style.align = TextAlign::LEFT;
            break;
        case HorizontalAlignment::RIGHT:
            style.align = TextAlign::RIGHT;
            break;
    }
    // Here 0 stands for no limit, so a wrapping or cut label is held to at least 1. Otherwise a
    // box of width 0 would be laid out as if it had endless room.
    style.max_width = (_wrap || _ellipsis) ? std::max(1.0f, width) : 0.0f;
    style.wrap = _wrap;
    style.max_lines = _max_lines;
    style.ellipsis = _ellipsis;
    return style;
}

std::shared_ptr<const TextLayout> Label::text_layout() const {
    float width = size().x;
    if (!_wrap && !_ellipsis) width = 0;
    TextStyle style = style_for_width(width);
    // Without a width limit the alignment needs the box's width to work in.
    if (style.max_width == 0.0f && style.align != TextAlign::LEFT) style.max_width = std::max(1.0f, size().x);
    return TextServer::singleton().layout(_text, style);
}

int Label::visible_line_count() const {
    const auto layout = text_layout();
    return layout ? static_cast<int>(layout->lines.size()) : 0;
}

bool Label::is_truncated() const {
    const auto layout = text_layout();
    return layout && layout->truncated;
}

Vec2 Label::_get_minimum_size() const {
    if (_text.empty()) {
        const auto one = TextServer::singleton().layout("X", style_for_width(0));
        return {0, one ? one->size.y : 0};
    }
    if (_wrap) {
        // Wrapped text asks for no width of its own; its height follows the width it got.
        const float width = size().x > 0 ? size().x : 0;
        // Before the first layout the width is 0, which style_for_width() would raise to 1 and
        // break the text into a very tall column. The huge width gives a modest first height
        // instead, and _resized() asks again once the real width is known.
        const auto layout =
            TextServer::singleton().layout(_text, style_for_width(width > 0 ? width : 100000.0f));
        return {0, layout ? std::ceil(layout->size.y) : 0};
    }
    // Width 0 means unlimited for a plain label, but becomes 1 when the ellipsis is on, so this
    // layout is then the text cut as short as possible.
    const auto layout = TextServer::singleton().layout(_text, style_for_width(0));
    if (!layout) return {};
    if (_ellipsis) {
        // A cut line may shrink to its ellipsis across, but not in height: a line is as tall as the ink
        // of its glyphs (Nastaliq descenders, marks above Devanagari), and the ellipsis alone has less
        // of it than the text it stands for, so the height is the taller of the cut and the whole text.
        TextStyle whole_style = style_for_width(0);
        whole_style.max_width = 0.0f;
        whole_style.ellipsis = false;
        whole_style.wrap = false;
        const auto whole = TextServer::singleton().layout(_text, whole_style);
        // The number of lines to reserve: 5 laid out with a maximum of 2 gives 2, and an empty
        // layout still counts as 1.
        const auto lines_of = [this](const TextLayout& l) {
            const int n = static_cast<int>(l.lines.size());
            return std::max(1, _max_lines > 0 ? std::min(_max_lines, n) : n);
        };
        const auto height_of = [&](const TextLayout& l) {
            const float line_h = l.lines.empty() ? l.size.y : l.size.y / static_cast<float>(l.lines.size());
            return line_h * static_cast<float>(lines_of(l));
        };
        float height = height_of(*layout);
        if (whole) height = std::max(height, height_of(*whole));
        return {0, std::ceil(height)};
    }
    return {std::ceil(layout->size.x), std::ceil(layout->size.y)};
}

Vec2 Label::_get_preferred_size() const {
    // A one-line text that may be cut would rather show whole.
    if (!_ellipsis || _wrap || _text.empty()) return _get_minimum_size();
    TextStyle whole = style_for_width(0);
    whole.max_width = 0.0f;
    whole.ellipsis = false;
    const auto layout = TextServer::singleton().layout(_text, whole);
    if (!layout) return _get_minimum_size();
    // The width is that of the uncut text, but the height comes from the minimum, so both sizes
    // agree on how tall the label is.
    return {std::ceil(layout->size.x), _get_minimum_size().y};
}

void Label::_resized() {
    // Only wrapped text has a height that depends on the width it was given.
    if (_wrap) update_minimum_size();
}

void Label::_draw(Canvas& canvas) {
    const auto layout = text_layout();
    if (!layout) return;
    float y = 0;
    switch (_v_align) {
        case VerticalAlignment::TOP:
            break;
        case VerticalAlignment::CENTER:
            // Floored to a whole unit: a box of 30 and a text of 19 give 5, not 5.5. Text taller
            // than the box gives a negative y and sticks out at both ends.
            y = std::floor((size().y - layout->size.y) / 2);
            break;
        case VerticalAlignment::BOTTOM:
            y = size().y - layout->size.y;
            break;
    }
    TextServer::singleton().draw(canvas, *layout, {0, y}, theme_color("font_color"));
}

}  // namespace khv::platform
