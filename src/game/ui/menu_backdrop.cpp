/*
 * Runs the scene's clock, works out where the two heroes stand at a given moment and turns pointer
 * events into taps on them. A moving frame advances the clock, the reactions and the sun by the
 * same scaled step, then asks the motion layer for a redraw at a capped rate; that layer reads the
 * poses back through get_hero_transform(). Hit testing inverts the same transform, so a tap is
 * judged against the hero as posed at that moment. A tap starts a reaction, which shapes the pose
 * until its time runs out.
 */
#include "game/ui/menu_backdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/ui/menu_backdrop_motion.h"
#include "game/ui/menu_backdrop_scenery.h"
#include "game/visuals/sun_face.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr double PI = std::numbers::pi;
// Indexed by CAT and DOG. The motion layer's hero table holds the same two phases, so change both
// together.
constexpr double HERO_PHASE[2] = {0.0, 2.4};
constexpr float SUN_DISC_RADIUS = 47.0f;

}  // namespace

MenuBackdrop::MenuBackdrop(std::string name) : Control(std::move(name)) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    // Created before the motion layer so that it lies behind the clouds and the heroes.
    _sun = create_child<SunFace>();
    _sun->set_name("SunFace");
    _motion = create_child<MenuBackdropMotion>(*this);
    set_process(true);
}

// The floor keeps design_width() from dividing by zero while the control has no height.
float MenuBackdrop::design_scale() const { return std::max(0.001f, size().y / DESIGN_HEIGHT); }

float MenuBackdrop::design_width() const { return size().x / design_scale(); }

// A 16:9 view is 1280 units wide and gives 1; a 4:3 view is 960 wide, which would give 0.75 and is
// held at 0.78.
float MenuBackdrop::art_scale() const { return std::clamp(design_width() / 1280.0f, 0.78f, 1.08f); }

void MenuBackdrop::set_showcase_visible(bool visible) {
    if (visible == _showcase_visible) return;
    _showcase_visible = visible;
    if (!visible) reset_interactions();
    _redraw_layers();
}

void MenuBackdrop::_redraw_layers() {
    queue_redraw();
    _motion->queue_redraw();
}

// Leaves running reactions alone, unlike reset_interactions(), so a resize or a pause does not cut
// a hop short.
void MenuBackdrop::_forget_pointer() {
    _touches.clear();
    _followed_touch = -1;
    _pressed_hero = _press_hero = -1;
    _mouse_down = false;
}

void MenuBackdrop::reset_interactions() {
    _forget_pointer();
    _reaction_time[CAT] = _reaction_time[DOG] = -1.0;
    _sun->reset();
    _motion->queue_redraw();
}

void MenuBackdrop::_notification(int what) {
    switch (what) {
        case NOTIFICATION_PAUSED:
            _forget_pointer();
            break;
        case NOTIFICATION_APPLICATION_FOCUS_OUT:
        case NOTIFICATION_WM_WINDOW_FOCUS_OUT:
        case NOTIFICATION_WM_WINDOW_HIDDEN:
            reset_interactions();
            break;
        default:
            break;
    }
    _rest.notification(what);
    Control::_notification(what);
}

void MenuBackdrop::_resized() {
    _place_sun();
    // A press position taken at the old size cannot be compared with points at the new scale.
    _forget_pointer();
    _redraw_layers();
}

void MenuBackdrop::_place_sun() {
    const float s = design_scale();
    _sun->set_position({0.56f * size().x, 188.0f * s});
    // Brings a disc of radius 47 to 44 design units: at a height of 1080, s is 1.5, k about 1.40
    // and the disc 66 px in radius.
    const float k = s * 44.0f / SUN_DISC_RADIUS;
    _sun->set_scale({k, k});
}

// A reacting hero holds the sun's gaze, the dog first if both react. Otherwise the sign of the
// sine swaps the hero about every 9 seconds of scene time (pi / 0.35).
int MenuBackdrop::watched_hero() const {
    if (_reaction_time[DOG] >= 0.0) return DOG;
    if (_reaction_time[CAT] >= 0.0) return CAT;
    return std::sin(0.35 * visual_time) >= 0.0 ? CAT : DOG;
}

void MenuBackdrop::_process(double delta) {
    // Hidden (itself or through a parent): the clock stops, and the first hidden frame forgets the
    // interactions, so nothing half-done waits for the next showing.
    const bool visible = is_visible_in_tree();
    if (!visible) {
        if (_was_visible) reset_interactions();
        _was_visible = false;
        return;
    }
    _was_visible = true;
    // Any input anywhere wakes the scene at full speed; until then the quiet time grows, and once the
    // clock has come to a stop the frame leaves every layer as it was.
    const double rate = _rest.step(tree(), delta);
    if (rate <= 0.0) {
        // The last moving frame was recorded up to a thirtieth of a second early: show where it stopped.
        if (_rest.came_to_rest()) _motion->queue_redraw();
        return;
    }
    // The scene's own time runs at the motion rate; the redraws keep to the real frames.
    const double scene_delta = delta * rate;
    visual_time += scene_delta;
    for (double& e : _reaction_time) {
        if (e < 0.0) continue;
        e += scene_delta;
        if (e >= REACTION_DURATION) e = -1.0;
    }
    // Aimed after the reactions have moved on and before the sun advances, so the sun turns
    // towards the pose of this frame.
    _sun->focus_on(get_hero_transform(watched_hero() == CAT).origin);
    _sun->advance(scene_delta);
    _frame_time += delta;
    constexpr double step = 1.0 / MOTION_RATE;
    if (_frame_time >= step) {
        // The remainder is kept: with 20 ms frames the redraw comes at 40 ms and 6.7 ms carry
        // over, where zeroing would hold the rate at 25 a second. After a long frame the whole
        // missed steps are dropped, so one redraw follows and not a burst.
        _frame_time = std::fmod(_frame_time, step);
        _motion->queue_redraw();
    }
}

Transform2D MenuBackdrop::get_hero_transform(bool cat) const {
    const int hero = cat ? CAT : DOG;
    const double t = visual_time;
    const double phase = HERO_PHASE[hero];
    const float s = design_scale();
    const float w = design_width();
    const float a = art_scale();
    const float b = static_cast<float>(std::sin(1.7 * t + phase));
    // These anchors and the 3.0 and 2.7 scales below are repeated in heroes_top(), and the x
    // fractions in the scenery's showcase; move them together or shadows and crates stay behind.
    Vec2 position = cat ? Vec2{0.315f * w, 545.0f} : Vec2{0.495f * w, 530.0f};
    position.y += 1.7f * b;
    Vec2 stretch{1.0f - 0.008f * b, 1.0f + 0.012f * b};
    float turn = 0.025f * static_cast<float>(std::sin(0.9 * t + phase));
    const double e = _reaction_time[hero];
    if (e >= 0.0) {
        const double p = std::clamp(e / REACTION_DURATION, 0.0, 1.0);
        // Zero at both ends of the reaction, as is h in each branch, so a pose grows out of the
        // breathing pose and returns to it without a jump.
        const float v = static_cast<float>(std::sin(p * PI));
        if (cat && _reaction_variant[hero] == 0) {
            // The hop fills only p from 0.1 to 0.72 and peaks at 0.41, about 0.55 s in, at 48
            // units times the art scale.
            const float h = static_cast<float>(std::sin(std::clamp((p - 0.1) / 0.62, 0.0, 1.0) * PI));
            position.y -= 48.0f * h * a;
            stretch = {stretch.x * (1.0f - 0.1f * h), stretch.y * (1.0f + 0.13f * h)};
            turn += 0.12f * v * static_cast<float>(std::sin(2.0 * PI * p));
        } else if (cat) {
            stretch = {stretch.x * (1.0f + 0.18f * v), stretch.y * (1.0f - 0.12f * v)};
            position.y += 8.0f * v * a;
            turn -= 0.16f * v;
        } else {
            // Two hops: h reaches about 0.77 near p = 0.3 and again near 0.7, so variant 0 rises
            // some 28 units and variant 1 some 18.
            const float h = static_cast<float>(std::fabs(std::sin(2.0 * PI * p))) * v;
            position.y -= h * a * (_reaction_variant[hero] == 0 ? 37.0f : 23.0f);
            stretch = {stretch.x * (1.0f + 0.09f * h), stretch.y * (1.0f - 0.06f * h)};
            turn += 0.13f * v * static_cast<float>(std::sin(4.0 * PI * p));
        }
    }
    const float k = (cat ? 3.0f : 2.7f) * a * s;
    return Transform2D::from_parts(position * s, turn, stretch * k);
}

float MenuBackdrop::heroes_top() const {
    // The heads at rest, a little above the hit ellipse for the ears; the breathing adds 1.7 units.
    const float s = design_scale();
    const float a = art_scale();
    // At 1280 by 720 the cat gives 417.5 and the dog 415.25, so the result is about 413.6.
    const float cat = 545.0f * s - 3.0f * a * s * HIT_RADII.y * 1.25f;
    const float dog = 530.0f * s - 2.7f * a * s * HIT_RADII.y * 1.25f;
    return std::min(cat, dog) - 1.7f * s;
}

int MenuBackdrop::hero_at_position(Vec2 point) const {
    if (!_showcase_visible || size().y <= 0.0f) return -1;
    const Vec2 local = global_transform_with_canvas().affine_inverse().xform(point);
    // The dog is painted after the cat, so it is tested first where the two overlap.
    for (int hero : {DOG, CAT}) {
        const Vec2 q = get_hero_transform(hero == CAT).affine_inverse().xform(local);
        const float x = q.x / HIT_RADII.x, y = q.y / HIT_RADII.y;
        if (x * x + y * y <= 1.0f) return hero;
    }
    return -1;
}

// --- Tap rules ---

void MenuBackdrop::_begin_press(Vec2 at, bool blocked) {
    _press_position = at;
    _pressed_hero = blocked ? -1 : hero_at_position(at);
    _press_hero = _pressed_hero;
}

void MenuBackdrop::_check_drag(Vec2 at) {
    // The slop is in design units, measured in view units through the design scale.
    const Vec2 d = at - _press_position;
    const float slop = TAP_SLOP * design_scale();
    // Nothing sets the hero again during the press, so coming back to the start does not revive
    // the tap.
    if (d.length_squared() > slop * slop) _pressed_hero = -1;
}

bool MenuBackdrop::_finish_press(Vec2 at, bool blocked) {
    // A drag may have cancelled the tap already; the press still belonged to the hero it began on.
    const int pressed_at_start = _press_hero;
    _press_hero = -1;
    // The release may be the first event to show that the pointer has moved too far.
    _check_drag(at);
    const bool tap = pressed_at_start >= 0 && _pressed_hero == pressed_at_start && !blocked &&
                     hero_at_position(at) == pressed_at_start;
    _pressed_hero = -1;
    // A tap on a hero that is still reacting is consumed but does not restart it.
    if (tap && _reaction_time[pressed_at_start] < 0.0) _start_reaction(pressed_at_start);
    return pressed_at_start >= 0;
}

void MenuBackdrop::_start_reaction(int hero) {
    _reaction_time[hero] = 0.0;
    _reaction_variant[hero] = _next_variant[hero];
    _next_variant[hero] = 1 - _next_variant[hero];
    _sun->react("delighted", REACTION_DURATION);
    hero_reacted.emit(hero == CAT ? "cat" : "dog");
    _motion->queue_redraw();
}

bool MenuBackdrop::handle_pointer_event(const InputEvent& event, bool blocked) {
    if (!_showcase_visible || !is_visible_in_tree() || !can_process()) {
        _forget_pointer();
        return false;
    }
    if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        if (touch->pressed && !touch->canceled) {
            if (_touches.count(touch->index) != 0) return false;
            _touches.insert(touch->index);
            // Only a finger that lands with no other down is followed. With fingers 0 and 1 down,
            // lifting 0 and pressing 2 makes the count 2 again, so finger 2 is not taken for a new
            // tap.
            if (_touches.size() == 1) {
                _followed_touch = touch->index;
                // A touch takes over from a mouse press in progress, whose release is then
                // ignored.
                _mouse_down = false;
                _begin_press(touch->position, blocked);
            }
            return touch->index == _followed_touch && _pressed_hero >= 0;
        }
        _touches.erase(touch->index);
        if (touch->index != _followed_touch) return false;
        _followed_touch = -1;
        if (touch->canceled) {
            const bool had = _press_hero >= 0;
            // A cancelled touch cannot be a tap, yet the event still counts as the hero's if the
            // press began on one.
            _pressed_hero = _press_hero = -1;
            return had;
        }
        return _finish_press(touch->position, blocked);
    }
    if (const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event)) {
        if (drag->index != _followed_touch) return false;
        _check_drag(drag->position);
        return _pressed_hero >= 0;
    }
    const auto* mouse = dynamic_cast<const InputEventMouse*>(&event);
    // Mouse events made from touches would run the same tap a second time.
    if (mouse == nullptr || mouse->emulated_from_touch || !_touches.empty()) return false;
    if (const auto* button = dynamic_cast<const InputEventMouseButton*>(mouse)) {
        if (button->button != MouseButton::LEFT) return false;
        if (button->pressed) {
            _mouse_down = true;
            _begin_press(button->position, blocked);
            return _pressed_hero >= 0;
        }
        if (!_mouse_down) return false;
        _mouse_down = false;
        return _finish_press(button->position, blocked);
    }
    if (dynamic_cast<const InputEventMouseMotion*>(mouse) != nullptr && _mouse_down) {
        _check_drag(mouse->position);
        return _pressed_hero >= 0;
    }
    return false;
}

// --- Static picture ---

void MenuBackdrop::_draw(Canvas& canvas) {
    if (size().x <= 0.0f || size().y <= 0.0f) return;
    const float s = design_scale();
    canvas.set_transform({0, 0}, 0.0f, {s, s});
    MenuBackdropScenery::paint(canvas, design_width(), art_scale(), _showcase_visible);
    canvas.reset_transform();
}

}  // namespace khv::game
