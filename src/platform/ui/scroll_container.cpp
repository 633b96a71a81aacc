/*
 * Shows a window onto one child by placing it at minus the scroll offset and clipping what sticks
 * out. The wheel, the bar and finger drags all end in set_scroll(), which keeps the offset between
 * 0 and max_scroll(). A drag stores the press point and the offset at that moment, and each move
 * computes the new offset from those two. Pointer events are seen in _pointer_preview(), where a
 * finger drag can be claimed, and handled in _gui_input().
 */
#include "platform/ui/scroll_container.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input_event.h"
#include "platform/render/canvas.h"

namespace khv::platform {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    set_clip_contents(true);
}

// Only the first sortable child is measured, placed and scrolled.
Control* ScrollContainer::content() const {
    const std::vector<Control*> kids = sortable_children();
    return kids.empty() ? nullptr : kids.front();
}

Vec2 ScrollContainer::_get_minimum_size() const {
    // Only the width is needed: the height is what scrolls.
    const Control* c = content();
    // The bar's width and a gap of 4 are reserved even while everything fits, so the minimum width
    // does not depend on the height.
    return {c ? c->minimum_size().x + BAR_WIDTH + 4 : 0, 0};
}

float ScrollContainer::max_scroll() const {
    const Control* c = content();
    return c ? std::max(0.0f, c->minimum_size().y - size().y) : 0.0f;
}

// Content 500 high in an area of 200 can scroll by 300, so a request for 350 ends at 300.
// `scrolled` is emitted only when the clamped offset differs from the current one.
void ScrollContainer::set_scroll(float scroll) {
    const float s = std::clamp(scroll, 0.0f, max_scroll());
    if (s == _scroll) return;
    _scroll = s;
    if (Control* c = content()) c->set_position({c->position().x, -_scroll});
    queue_redraw();
    scrolled.emit(_scroll);
}

// With an area of 200 scrolled to 100, a rectangle from 280 to 340 scrolls to 140, which puts its
// bottom on the lower edge. One that is already visible changes nothing.
void ScrollContainer::ensure_visible(const Rect2& rect) {
    if (rect.top() < _scroll)
        set_scroll(rect.top());
    else if (rect.bottom() > _scroll + size().y)
        set_scroll(rect.bottom() - size().y);
}

void ScrollContainer::_layout_children() {
    Control* c = content();
    if (c == nullptr) return;
    const bool bar = max_scroll() > 0;
    const float w = size().x - (bar ? BAR_WIDTH + 4 : 0);
    const float h = std::max(size().y, c->minimum_size().y);
    // A taller area or shorter content can leave the old offset past the end. It is corrected here
    // directly, without emitting `scrolled`.
    _scroll = std::clamp(_scroll, 0.0f, std::max(0.0f, h - size().y));
    const float x = bar && is_layout_rtl() ? BAR_WIDTH + 4 : 0;
    c->place({x, -_scroll, w, h});
}

Rect2 ScrollContainer::bar_rect() const {
    const float x = is_layout_rtl() ? 1 : size().x - BAR_WIDTH - 1;
    return {x, 2, BAR_WIDTH, size().y - 4};
}

// The grabber's share of the bar equals the visible share of the content, but never under 28 so it
// can still be grabbed. For an area of 200 and content of 800, the bar is 196 and the grabber 49;
// at scroll 300 of 600 it sits at 2 + 147 / 2 = 75.5.
Rect2 ScrollContainer::grabber_rect() const {
    const Rect2 bar = bar_rect();
    const Control* c = content();
    const float total = c ? std::max(size().y, c->minimum_size().y) : size().y;
    const float h = std::max(28.0f, bar.size.y * size().y / total);
    const float m = max_scroll();
    const float y = bar.position.y + (m > 0 ? (bar.size.y - h) * _scroll / m : 0);
    return {bar.position.x, y, bar.size.x, h};
}

bool ScrollContainer::_pointer_preview(const InputEvent& event) {
    // Only finger drags (the mouse events emulated from them) scroll by dragging.
    if (const auto* b = dynamic_cast<const InputEventMouseButton*>(&event)) {
        // The wheel is claimed only when there is something to scroll.
        if (b->is_wheel()) return max_scroll() > 0;
        if (b->button == MouseButton::LEFT && b->pressed) {
            // The press is just remembered and not claimed, as it may turn out to be a tap.
            _finger_down = true;
            _press_at = b->position;
            _press_scroll = _scroll;
        } else if (!b->pressed) {
            _finger_down = false;
        }
        return false;
    }
    if (const auto* m = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        if (_finger_down && max_scroll() > 0 && std::abs(m->position.y - _press_at.y) > DRAG_THRESHOLD) {
            _finger_dragging = true;
            return true;
        }
    }
    return false;
}

void ScrollContainer::_pointer_canceled() { _finger_down = _finger_dragging = _bar_dragging = false; }

void ScrollContainer::_gui_input(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->is_wheel()) {
            // The release half of a wheel event is accepted as well but does not scroll, so one
            // notch counts once.
            if (b->pressed)
                set_scroll(_scroll +
                           (b->button == MouseButton::WHEEL_DOWN ? 1.0f : -1.0f) * WHEEL_STEP * b->factor);
            accept_event();
            return;
        }
        if (b->button != MouseButton::LEFT) return;
        accept_event();
        if (b->pressed) {
            _press_at = b->position;
            _press_scroll = _scroll;
            // The hit area is 4 larger than the drawn bar on each side, which makes the thin bar
            // easier to catch.
            if (max_scroll() > 0 && bar_rect().grown(4).has_point(b->position)) {
                _bar_dragging = true;
                // A press on the track away from the grabber jumps there first.
                const Rect2 g = grabber_rect();
                if (!g.has_point(b->position)) {
                    const Rect2 bar = bar_rect();
                    // Centres the grabber on the press. With the bar of 196 and grabber of 49, a
                    // press at y 100 gives (100 - 2 - 24.5) / 147 = 0.5, half of the scroll range.
                    const float t = (b->position.y - bar.position.y - g.size.y / 2) /
                                    std::max(1.0f, bar.size.y - g.size.y);
                    set_scroll(t * max_scroll());
                    // The drag must start from the offset after the jump, or the first move would
                    // throw the content back.
                    _press_scroll = _scroll;
                }
            } else if (b->emulated_from_touch) {
                _finger_down = true;
            }
        } else {
            _finger_down = _finger_dragging = _bar_dragging = false;
        }
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_bar_dragging) {
            const Rect2 bar = bar_rect();
            const float track = std::max(1.0f, bar.size.y - grabber_rect().size.y);
            // Scales bar movement to content movement: with 147 of free track and a range of 600,
            // moving 49 scrolls 200.
            set_scroll(_press_scroll + (m->position.y - _press_at.y) * max_scroll() / track);
            accept_event();
        } else if (_finger_dragging ||
                   (_finger_down && std::abs(m->position.y - _press_at.y) > DRAG_THRESHOLD)) {
            _finger_dragging = true;
            // Subtracted because the content follows the finger: moving up by 30 scrolls 30
            // further down.
            set_scroll(_press_scroll - (m->position.y - _press_at.y));
            accept_event();
        }
        return;
    }
}

void ScrollContainer::_draw(Canvas& canvas) {
    if (max_scroll() <= 0) return;
    StyleBox track;
    track.bg_color = theme_color("scroll_track");
    track.set_corner_radius_all(BAR_WIDTH / 2);
    canvas.draw_style_box(track, bar_rect());
    StyleBox grab = track;
    grab.bg_color = theme_color("scroll_grabber");
    canvas.draw_style_box(grab, grabber_rect());
}

}  // namespace khv::platform
