/*
 * Builds a switch on top of a toggle button: the base class draws the box and text and keeps the
 * state, and the track and knob are painted over it in the room that extra_width() reserves.
 */
#include "platform/ui/check_button.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::platform {

CheckButton::CheckButton(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    set_text_alignment(HorizontalAlignment::START);
}

Vec2 CheckButton::_get_minimum_size() const {
    const Vec2 m = Button::_get_minimum_size();
    const StyleBox box = theme_stylebox("normal");
    // The track has to fit between the vertical margins: with 6 above and below, the height is at
    // least 26 + 12 = 38.
    return {m.x, std::max(m.y, SWITCH_HEIGHT + box.content_margin[1] + box.content_margin[3])};
}

void CheckButton::_draw(Canvas& canvas) {
    Button::_draw(canvas);
    const StyleBox box = theme_stylebox("normal");
    const bool rtl = is_layout_rtl();
    const float x = rtl ? box.content_margin[0] : size().x - box.content_margin[2] - SWITCH_WIDTH;
    const float y = (size().y - SWITCH_HEIGHT) / 2;
    StyleBox track;
    track.bg_color = is_pressed() ? theme_color("switch_on") : theme_color("switch_off");
    if (is_disabled()) track.bg_color = track.bg_color.with_alpha(0.5f);
    track.set_corner_radius_all(SWITCH_HEIGHT / 2);
    canvas.draw_style_box(track, {x, y, SWITCH_WIDTH, SWITCH_HEIGHT});
    const float knob_r = SWITCH_HEIGHT / 2 - 3;
    // The knob sits at the "on" end when pressed; the on end is the far end in reading order.
    const bool at_end = is_pressed() != rtl;
    // The radius is 26 / 2 - 3 = 10, so the knob's centre lies at x + 33 or x + 13, leaving a rim
    // of 3.
    const float kx = at_end ? x + SWITCH_WIDTH - 3 - knob_r : x + 3 + knob_r;
    canvas.draw_circle({kx, y + SWITCH_HEIGHT / 2}, knob_r, theme_color("switch_knob"));
}

}  // namespace khv::platform
