/*
 * Turns wheel notches and two-finger pinches into zoom and pan, and adds a short decaying shake
 * through the camera's offset. Presses are recorded in _unhandled_input, while drags and lifts of
 * recorded fingers are followed in _input. Wheel and pinch both end in _transform_view, which
 * keeps a world point under the pointer or fingers and then clamps the position around home.
 * Position and offset stay separate, so a shake never shifts the resting view.
 */
#include "game/gameplay/game_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::game {

using platform::InputEvent;
using platform::InputEventMouse;
using platform::InputEventMouseButton;
using platform::InputEventScreenDrag;
using platform::InputEventScreenTouch;
using platform::MouseButton;
using platform::Vec2;

GameCamera::GameCamera(std::string name) : Camera2D(std::move(name)) {}

void GameCamera::_enter_tree() {
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    // Connecting the same method twice is refused, so re-entering the tree keeps one connection.
    platform::Viewport::of(*tree()).size_changed.connect(this, &GameCamera::_on_viewport_resized);
}

void GameCamera::_ready() {
    // A home already given through set_home_position is kept, and a second ready does not mistake
    // a panned position for home.
    if (!_home_set) {
        _home = position();
        _home_set = true;
    }
}

void GameCamera::set_home_position(Vec2 home) {
    _home = home;
    _home_set = true;
    set_position(home);
}

std::vector<int> GameCamera::tracked_fingers() const {
    std::vector<int> out;
    out.reserve(_touches.size());
    for (const Touch& t : _touches) out.push_back(t.index);
    return out;
}

Vec2 GameCamera::_view_size() const {
    if (platform::SceneTree* t = tree()) return platform::Viewport::of(*t).size();
    return platform::Viewport::DEFAULT_SIZE;
}

// Fingers still down are forgotten too, so their later drags and lifts find no entry and are
// ignored until a new press.
void GameCamera::cancel_gesture() {
    _touches.clear();
    _pair[0] = _pair[1] = -1;
    _gesture_active = false;
    _last_distance = 0.0f;
    aim_cancel_requested.emit();
}

void GameCamera::reset_view() {
    cancel_gesture();
    clear_impact();
    set_zoom(1.0f);
    set_position(_home);
}

void GameCamera::punch(float intensity, Vec2 direction) {
    if (!can_process()) return;
    _impact_elapsed = 0.0;
    _impact_amplitude = max_impact_pixels * (0.4f + 0.6f * std::clamp(intensity, 0.0f, 1.0f));
    _impact_direction = direction.length_squared() <= 0.01f ? Vec2{0.8f, -0.6f} : direction.normalized();
    // The amplitude is in screen px and the offset in world px, so dividing by zoom keeps the
    // shake equally large at every zoom. With max 6 and intensity 0.5 it is 6 x 0.7 = 4.2 px.
    set_offset(_impact_direction * _impact_amplitude / zoom());
}

void GameCamera::clear_impact() {
    _impact_elapsed = IMPACT_DURATION;
    _impact_amplitude = 0.0f;
    set_offset({});
}

void GameCamera::_process(double delta) {
    if (_impact_elapsed < IMPACT_DURATION) {
        // Capping at the duration makes the last step's fade exactly 0, which leaves the offset at
        // rest; past the end the squared fade would grow again.
        _impact_elapsed = std::min(IMPACT_DURATION, _impact_elapsed + delta);
        _apply_shake();
    }
}

void GameCamera::_apply_shake() {
    const double e = _impact_elapsed;
    const float fade = static_cast<float>(std::pow(1.0 - e / IMPACT_DURATION, 2.0));
    // A quarter turn counter-clockwise on screen (y grows downward).
    const Vec2 side{_impact_direction.y, -_impact_direction.x};
    Vec2 wave = _impact_direction * static_cast<float>(std::cos(80.0 * e)) +
                side * static_cast<float>(0.35 * std::sin(113.0 * e));
    // The two waves together can exceed length 1; the cap keeps the shake within its amplitude.
    if (wave.length_squared() > 1.0f) wave = wave.normalized();
    set_offset(wave * (_impact_amplitude * fade / zoom()));
}

GameCamera::Touch* GameCamera::_find_touch(int index) {
    for (Touch& t : _touches)
        if (t.index == index) return &t;
    return nullptr;
}

bool GameCamera::_pair_contains(int index) const {
    return index >= 0 && (_pair[0] == index || _pair[1] == index);
}

// Pairs the two fingers seen first and takes their present centre and distance as the baseline, so
// a new pair starts without a jump. A complete pair is left alone when a third finger lands.
void GameCamera::_choose_pair() {
    if (_pair_complete() || _touches.size() < 2) return;
    _pair[0] = _touches[0].index;
    _pair[1] = _touches[1].index;
    const Vec2 a = _touches[0].position, b = _touches[1].position;
    _last_centre = (a + b) * 0.5f;
    _last_distance = a.distance_to(b);
}

void GameCamera::_update_pinch() {
    if (!_pair_complete()) return;
    const Touch* a = _find_touch(_pair[0]);
    const Touch* b = _find_touch(_pair[1]);
    if (a == nullptr || b == nullptr) return;
    const Vec2 centre = (a->position + b->position) * 0.5f;
    const float distance = a->position.distance_to(b->position);
    // The minimum keeps tiny distances out of the ratio, including a division by zero. The
    // baseline below moves on regardless, so fingers spreading again do not catch up on skipped
    // zoom. From 100 to 120 px the factor is 1.2.
    if (_last_distance >= MIN_PINCH_DISTANCE && distance >= MIN_PINCH_DISTANCE)
        _transform_view(_last_centre, centre, distance / _last_distance);
    _last_centre = centre;
    _last_distance = distance;
}

void GameCamera::_transform_view(Vec2 old_centre, Vec2 new_centre, float factor) {
    const Vec2 size = _view_size();
    // The world point under the old centre must be read before the zoom changes; the position is
    // then solved to put it under the new centre. In a 1280 px wide view at x 640, one notch in at
    // screen x 960 gives 960 - 320 / 1.15, about 681.7.
    const Vec2 anchor = view_transform(size).affine_inverse().xform(old_centre);
    set_zoom(std::clamp(zoom() * factor, min_zoom, max_zoom));
    set_position(anchor - (new_centre - size * 0.5f) / zoom() - offset());
    _clamp_position();
}

void GameCamera::_clamp_position() {
    const Vec2 h = _view_size() * 0.5f;
    const float z = zoom();
    // Travel is what the widest view shows beyond the current one on each side: 640 / 0.75 - 640 /
    // 1, about 213 px at zoom 1, and 0 at min_zoom, which pins the camera to home. The floor of 0
    // keeps the clamp's bounds in order.
    const Vec2 travel{std::max(0.0f, h.x / min_zoom - h.x / z), std::max(0.0f, h.y / min_zoom - h.y / z)};
    const Vec2 p = position();
    set_position({std::clamp(p.x, _home.x - travel.x, _home.x + travel.x),
                  std::clamp(p.y, _home.y - travel.y, _home.y + travel.y)});
}

void GameCamera::_on_viewport_resized() {
    if (!is_inside_tree()) return;
    // Stored finger positions and the pinch baseline belong to the old view size, and the allowed
    // travel changes with it.
    cancel_gesture();
    _clamp_position();
}

void GameCamera::_unhandled_input(InputEvent& event) {
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (!touch->pressed || touch->canceled) return;
        if (Touch* known = _find_touch(touch->index))
            known->position = touch->position;
        else
            _touches.push_back({touch->index, touch->position});
        if (_touches.size() >= 2) {
            if (!_gesture_active) {
                _gesture_active = true;
                aim_cancel_requested.emit();
            }
            _choose_pair();
        }
        // A lone first finger stays unhandled, so it can still be used for aiming.
        if (_gesture_active) event.set_handled();
        return;
    }
    auto* button = dynamic_cast<InputEventMouseButton*>(&event);
    if (button == nullptr || !_touches.empty() || button->emulated_from_touch || !button->pressed) return;
    if (button->button != MouseButton::WHEEL_UP && button->button != MouseButton::WHEEL_DOWN) return;
    aim_cancel_requested.emit();
    const float factor = button->button == MouseButton::WHEEL_UP ? WHEEL_STEP : 1.0f / WHEEL_STEP;
    // Equal old and new centres zoom around the pointer without panning.
    _transform_view(button->position, button->position, factor);
    event.set_handled();
}

void GameCamera::_input(InputEvent& event) {
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        Touch* touch = _find_touch(drag->index);
        if (touch == nullptr) return;
        touch->position = drag->position;
        if (_gesture_active && _pair_contains(drag->index)) {
            _update_pinch();
            event.set_handled();
        }
        return;
    }
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->pressed && !touch->canceled) return;
        auto it = std::find_if(_touches.begin(), _touches.end(),
                               [&](const Touch& t) { return t.index == touch->index; });
        if (it == _touches.end()) return;
        // Read before the erase, because lifting the last finger clears the flag while its event
        // still belongs to the gesture.
        const bool was_active = _gesture_active;
        _touches.erase(it);
        if (_pair_contains(touch->index)) {
            // Any two remaining fingers form a new pair with a fresh baseline.
            _pair[0] = _pair[1] = -1;
            _choose_pair();
        }
        // The gesture outlasts the pinch until the last finger lifts, so mouse events stay
        // swallowed below even with one finger left.
        if (_touches.empty()) _gesture_active = false;
        if (was_active) event.set_handled();
        return;
    }
    if (_gesture_active && dynamic_cast<InputEventMouse*>(&event) != nullptr) event.set_handled();
}

void GameCamera::_notification(int what) {
    switch (what) {
        case platform::NOTIFICATION_PAUSED:
        case platform::NOTIFICATION_APPLICATION_FOCUS_OUT:
        case platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT:
            cancel_gesture();
            break;
        default:
            break;
    }
}

}  // namespace khv::game
