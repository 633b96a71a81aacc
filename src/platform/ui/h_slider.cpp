/*
 * Turns pointer and key input into a value on a stepped range and paints the track, fill and
 * grabber from it. Pointer x goes through value_at() and keys through fixed offsets, but both end
 * in set_value(), which snaps, stores, redraws and emits. Between press and release the dragging
 * flag makes mouse motion count, and the value from before the press is kept so that the release
 * can tell whether anything changed. Input and drawing share track_left() and track_right(), which
 * keeps the grabber under the pointer.
 */
#include "platform/ui/h_slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform {

HSlider::HSlider(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::POINTING_HAND);
}

// A max below min is raised to min, giving an empty range instead of a reversed one that
// std::clamp could not take. The current value is then refitted silently: going from 0..100 to
// 0..50 turns 80 into 50 without value_changed.
void HSlider::set_range(double min, double max, double step) {
    _min = min;
    _max = std::max(min, max);
    _step = std::max(0.0, step);
    set_value(_value, true);
}

double HSlider::snapped(double value) const {
    value = std::clamp(value, _min, _max);
    // Steps count from _min, not from zero. The outer clamp matters when the range is not a whole
    // number of steps: for 0..10 by 4, 10 rounds to 3 steps, or 12, and comes back to 10.
    if (_step > 0) value = std::clamp(_min + std::round((value - _min) / _step) * _step, _min, _max);
    return value;
}

void HSlider::set_value(double value, bool silent) {
    const double v = snapped(value);
    // Compares after snapping, so a drag that stays within one step emits nothing.
    if (v == _value) return;
    _value = v;
    queue_redraw();
    if (!silent) value_changed.emit(_value);
}

double HSlider::value_at(float x) const {
    const float l = track_left(), r = track_right();
    // A slider too narrow for a track would divide by zero or a negative length below.
    if (r <= l) return _min;
    // With the default range and a width of 226 the track runs from 13 to 213, so x = 63 gives t =
    // 0.25: 25, or 75 in right to left.
    double t = std::clamp(static_cast<double>((x - l) / (r - l)), 0.0, 1.0);
    if (is_layout_rtl()) t = 1.0 - t;
    return snapped(_min + t * (_max - _min));
}

void HSlider::set_editable(bool editable) {
    _editable = editable;
    if (!editable) _dragging = false;
    queue_redraw();
}

Vec2 HSlider::_get_minimum_size() const { return {GRABBER_RADIUS * 4, GRABBER_RADIUS * 2 + 8}; }

void HSlider::_gui_input(InputEvent& event) {
    if (auto* b = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (b->button != MouseButton::LEFT) return;
        accept_event();
        if (!_editable) return;
        if (b->pressed) {
            _dragging = true;
            // Saved before the press moves the value, so a plain click that changes it also
            // reports true in drag_ended.
            _drag_start_value = _value;
            set_value(value_at(b->position.x));
        } else if (_dragging) {
            _dragging = false;
            drag_ended.emit(_value != _drag_start_value);
        }
        return;
    }
    if (auto* m = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_dragging) {
            set_value(value_at(m->position.x));
            accept_event();
        }
        return;
    }
    if (auto* k = dynamic_cast<InputEventKey*>(&event)) {
        if (!k->pressed || k->modifiers.any() || !_editable) return;
        // A continuous slider has no step to move by, so a key moves a twentieth of the range, 5
        // for 0..100.
        const double unit = _step > 0 ? _step : (_max - _min) / 20.0;
        const double toward_right = is_layout_rtl() ? -unit : unit;
        switch (k->physical_key) {
            case Key::RIGHT:
                set_value(_value + toward_right);
                break;
            case Key::LEFT:
                set_value(_value - toward_right);
                break;
            case Key::HOME:
                set_value(_min);
                break;
            case Key::END:
                set_value(_max);
                break;
            default:
                return;
        }
        accept_event();
    }
}

void HSlider::_draw(Canvas& canvas) {
    const float l = track_left(), r = track_right();
    const float cy = size().y / 2;
    const double t = _max > _min ? (_value - _min) / (_max - _min) : 0.0;
    const bool rtl = is_layout_rtl();
    const float gx = rtl ? r - static_cast<float>(t) * (r - l) : l + static_cast<float>(t) * (r - l);
    StyleBox track;
    track.bg_color = theme_color("track");
    track.set_corner_radius_all(4);
    canvas.draw_style_box(track, {l, cy - 4, r - l, 8});
    StyleBox fill = track;
    fill.bg_color = theme_color("fill");
    if (!_editable) fill.bg_color = fill.bg_color.with_alpha(0.5f);
    const float fl = rtl ? gx : l, fr = rtl ? r : gx;
    if (fr > fl) canvas.draw_style_box(fill, {fl, cy - 4, fr - fl, 8});
    SceneTree* tr = tree();
    if (has_focus() && tr != nullptr && GuiManager::of(*tr).focus_visible())
        canvas.draw_circle({gx, cy}, GRABBER_RADIUS + 4, theme_color("focus"));
    canvas.draw_circle({gx, cy}, GRABBER_RADIUS, theme_color("grabber_border"));
    canvas.draw_circle({gx, cy}, GRABBER_RADIUS - 2.5f, theme_color("grabber"));
}

}  // namespace khv::platform
