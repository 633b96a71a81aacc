/*
 * Plays a looping hand gesture that demonstrates pulling the slingshot. `_process` is the gate:
 * while the parent slingshot is hidden, dragged, unloaded or absent, or focus is lost, it keeps
 * the hand hidden and the delay full; otherwise it runs the delay down and then advances
 * `_visual_time`. Signals and notifications trigger the same reset at once. `paint` is static and
 * depends only on the time given, so a moment of the cycle can be drawn without a node.
 */
#include "game/gameplay/aim_gesture_visual.h"

#include <array>
#include <cmath>

#include "game/gameplay/slingshot.h"
#include "platform/math/color.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::smooth_step;
using platform::Vec2;

const Color AimGestureVisual::INK = Color::hex("5d594f");
const Color AimGestureVisual::CREAM = Color::hex("fff5d9");

namespace {

// An index finger pointing up with the fist below it, relative to the fingertip.
constexpr std::array<Vec2, 20> HAND{{{-4, 25}, {-4, 3},  {-2, -1}, {2, -2},   {6, 1},    {8, 18},  {12, 14},
                                     {17, 15}, {20, 19}, {24, 18}, {29, 22},  {33, 23},  {35, 29}, {32, 42},
                                     {12, 45}, {7, 39},  {-6, 33}, {-11, 27}, {-10, 22}, {-6, 22}}};
constexpr std::array<std::array<Vec2, 2>, 3> KNUCKLES{
    {{{{8, 19}, {10, 29}}}, {{{18, 20}, {20, 29}}}, {{{27, 24}, {27, 30}}}}};
constexpr float PI = 3.14159265358979f;

}  // namespace

AimGestureVisual::AimGestureVisual(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_ORDER);
    hide();
}

void AimGestureVisual::_enter_tree() {
    // `set_enabled` may have been called before the node entered the tree, so processing is set
    // from the flag here.
    set_process(_enabled);
    if (Slingshot* s = _slingshot()) s->tension_started.connect(this, [this] { _hide_and_wait(); });
}

// Null when the parent is missing or of another type; callers check for it.
Slingshot* AimGestureVisual::_slingshot() const { return dynamic_cast<Slingshot*>(parent()); }

void AimGestureVisual::set_enabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    _visual_time = 0.0;
    _delay = FIRST_DELAY;
    hide();
    set_process(enabled);
}

// Also runs on each blocked frame, which refills the delay, so the 1.4 s count from the end of the
// interruption and not from its start.
void AimGestureVisual::_hide_and_wait() {
    hide();
    _visual_time = 0.0;
    _delay = RETURN_DELAY;
}

void AimGestureVisual::_process(double delta) {
    if (!_enabled) return;
    const Slingshot* slingshot = _slingshot();
    if (!_focused || slingshot == nullptr || !slingshot->is_visible_in_tree() || slingshot->is_dragging() ||
        slingshot->loaded_projectile() == nullptr) {
        _hide_and_wait();
        return;
    }
    // The frame that uses up the delay still shows nothing; the hand appears on the next one.
    if (_delay > 0.0) {
        _delay = std::max(0.0, _delay - delta);
        return;
    }
    show();
    // The remainder carries over into the next cycle: 3.55 s plus 0.1 s continues at 0.05 s.
    _visual_time = std::fmod(_visual_time + delta, CYCLE_TIME);
    queue_redraw();
}

void AimGestureVisual::_notification(int what) {
    switch (what) {
        // Pausing leaves `_focused` alone, so no focus event is needed to continue afterwards.
        case platform::NOTIFICATION_PAUSED:
            _hide_and_wait();
            break;
        case platform::NOTIFICATION_APPLICATION_FOCUS_OUT:
        case platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT:
            _focused = false;
            _hide_and_wait();
            break;
        case platform::NOTIFICATION_APPLICATION_FOCUS_IN:
        case platform::NOTIFICATION_WM_WINDOW_FOCUS_IN:
            // Regaining focus only lifts the block; the hand returns through `_process` once the
            // delay has run out.
            _focused = true;
            break;
        default:
            break;
    }
}

void AimGestureVisual::_draw(Canvas& canvas) { paint(canvas, _visual_time); }

void AimGestureVisual::paint(Canvas& canvas, double time) {
    const float t = static_cast<float>(time);
    // The phases in seconds: the hand appears by 0.22, pulls from 0.55 to 1.85, holds, lets go
    // from 2.15 to 2.7 and has faded by 3.1. The rest of the 3.6 s cycle stays empty.
    const float pull = smooth_step(0.55f, 1.85f, t);
    const float release = smooth_step(2.15f, 2.7f, t);
    const float opacity = smooth_step(0.0f, 0.22f, t) * (1.0f - smooth_step(2.55f, 3.1f, t));
    if (opacity <= 0.0f) return;
    // The fingertip follows the pull and then lifts off by (4, -24), ending at (-72, 8), while the
    // pull point itself stays put.
    const Vec2 tip = DEMO_PULL * pull + Vec2{4, -24} * release;

    // Dividing by seven puts six dots between the rest point and the pull point without covering
    // either end.
    for (int k = 1; k <= 6; ++k)
        canvas.draw_circle(DEMO_PULL * (k / 7.0f), 2.5f, CREAM.with_alpha(0.66f * opacity));
    // A ring widening from 12 to 24 px marks the grab at the rest point.
    if (t < 0.8f)
        canvas.draw_arc({}, 12.0f + 12.0f * (t / 0.8f), 0.0f, 2 * PI, 33,
                        CREAM.with_alpha(opacity * (1.0f - t / 0.8f)), 3.0f);
    // The matching ring for letting go sits at the pull point and grows from 10 to 26 px.
    if (release > 0.0f)
        canvas.draw_arc(DEMO_PULL, 10.0f + 16.0f * release, 0.0f, 2 * PI, 33,
                        CREAM.with_alpha(opacity * (1.0f - release)), 3.0f);

    std::array<Vec2, HAND.size()> hand;
    for (size_t i = 0; i < HAND.size(); ++i) hand[i] = tip + HAND[i];
    canvas.draw_polygon(hand, CREAM.with_alpha(0.95f * opacity));
    canvas.draw_polyline(hand, INK.with_alpha(opacity), 2.4f, true);
    for (const auto& k : KNUCKLES)
        canvas.draw_line(tip + k[0], tip + k[1], INK.with_alpha(0.75f * opacity), 1.7f);
}

}  // namespace khv::game
