/*
 * Turns mouse, touch and stick input into one pull vector, draws the band and the preview from it,
 * and throws the loaded cat the opposite way. A grab in _unhandled_input or a stick motion in
 * _pad_input starts a drag; its later moves go through _set_pull, which cuts the pull, places the
 * cat and reports tension. Letting go or pressing the launch button leads through launch_from_pull
 * to launch_cut_pull, which empties the pouch before it emits `launched`. A replay enters at
 * show_pull and launch_cut_pull, past the cutting. Without a loaded cat no drag starts and nothing
 * is thrown.
 */
#include "game/gameplay/slingshot.h"

#include "game/audio/world_audio.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/physics/physics_world.h"
#include "platform/render/canvas.h"
#include "platform/render/viewport.h"
#include "platform/ui/gui_manager.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::InputEvent;
using platform::InputEventJoypadButton;
using platform::InputEventJoypadMotion;
using platform::InputEventMouseButton;
using platform::InputEventMouseMotion;
using platform::InputEventScreenDrag;
using platform::InputEventScreenTouch;
using platform::JoyAxis;
using platform::MouseButton;
using platform::Vec2;

namespace {

// Keeps the direction and limits the length: (0, 210) cut to 105 is scaled by 0.5 to (0, 105). A
// vector already short enough comes back unchanged to the last bit.
Vec2 cut(Vec2 v, float length) {
    const float l = v.length();
    return l > length && l > 0.0f ? v * (length / l) : v;
}

const Color OUTLINE = Color::hex("704b35");
const Color WOOD = Color::hex("b98149");
const Color STREAK = Color::hex("dda461");
const Color BAND_LEFT = Color::hex("765b4d");
const Color BAND_RIGHT = Color::hex("8e6950");
const Color KNOT = Color::hex("deb66d");
const Color DOT{1.0f, 0.98f, 0.85f, 1.0f};

// A round-capped wooden branch: the outline 4 px wider underneath, then the wood.
void branch(Canvas& canvas, Vec2 from, Vec2 to, float width) {
    canvas.draw_line(from, to, OUTLINE, width + 4.0f);
    canvas.draw_circle(from, width / 2 + 2.0f, OUTLINE);
    canvas.draw_circle(to, width / 2 + 2.0f, OUTLINE);
    canvas.draw_line(from, to, WOOD, width);
    canvas.draw_circle(from, width / 2, WOOD);
    canvas.draw_circle(to, width / 2, WOOD);
}

}  // namespace

Slingshot::Slingshot(std::string name) : Node2D(std::move(name)) {
    // The world audio binds nodes at the end of the frame they entered in, long after this.
    WorldAudio::recognise_slingshots<Slingshot>();
}

void Slingshot::_enter_tree() {
    set_process_input(true);
    set_process_unhandled_input(true);
}

void Slingshot::load_projectile(SlingshotProjectile* projectile) {
    // Must run before _loaded changes, so that a cat still being aimed goes back to the pouch and
    // loses its aiming look.
    cancel_drag();
    _loaded = platform::WeakRef<SlingshotProjectile>(projectile);
    if (projectile != nullptr) {
        projectile->set_frozen(true);
        projectile->set_linear_velocity({});
        projectile->set_angular_velocity(0.0f);
        projectile->set_rotation(0.0f);
        projectile->set_global_position(global_position());
        projectile->set_aiming(false);
        // The difference is the layer the cat gets from its ancestors; taking it off turns the
        // wanted overall layer into the cat's own. With the slingshot at 0 and the ancestors at 2,
        // the wanted own layer is 0 + 1 - 2 = -1. The max keeps a cat that is already higher where
        // it is.
        const int parent_layer = projectile->effective_z_index() - projectile->z_index();
        projectile->set_z_index(
            std::max(projectile->z_index(), effective_z_index() + LOADED_LAYER - parent_layer));
    }
    queue_redraw();
}

void Slingshot::set_enabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) cancel_drag();
    queue_redraw();
}

// Clears the state of the aim but does not move the cat. It forgets the pointer too, so callers
// that treat PAD_POINTER specially have to test it first.
void Slingshot::_end_drag() {
    _dragging = false;
    _tension_reported = false;
    _pointer = NO_POINTER;
    _pull = {};
}

void Slingshot::cancel_drag() {
    if (_pointer == PAD_POINTER) _stick_rearm = true;
    _end_drag();
    if (SlingshotProjectile* cat = _loaded.get()) {
        cat->set_global_position(global_position());
        cat->set_aiming(false);
    }
    queue_redraw();
}

bool Slingshot::launch_from_pull(Vec2 pull) { return launch_cut_pull(cut(pull, max_pull)); }

// `pull` is a copy, so it outlives the clearing of _pull in _end_drag. When disabled or without a
// cat it returns before changing anything.
bool Slingshot::launch_cut_pull(Vec2 pull) {
    SlingshotProjectile* cat = _loaded.get();
    if (!_enabled || cat == nullptr) return false;
    if (pull.length() < MIN_PULL) {
        cancel_drag();
        return false;
    }
    // A replay may launch without a show_pull before it, so the start position is set here and not
    // taken from the drag.
    cat->set_global_position(global_position() + pull);
    _last_pull = pull;
    // The pouch is emptied and the drag ended before the launch and the signal: a handler of
    // `launched` finds the slingshot idle and can load the next cat without its being cleared
    // again afterwards.
    _loaded.reset();
    if (_pointer == PAD_POINTER) _stick_rearm = true;
    _end_drag();
    // The throw goes against the pull: (-50, 20) at 10 px/s per pixel gives (500, -200), to the
    // right and up, since y grows downwards.
    cat->launch(-pull * launch_speed);
    queue_redraw();
    launched.emit(cat);
    return true;
}

void Slingshot::show_pull(std::optional<Vec2> pull) {
    SlingshotProjectile* cat = _loaded.get();
    if (!pull || cat == nullptr) {
        if (_dragging) cancel_drag();
        return;
    }
    // Only the first call of an aim sets up the drag; later calls just move the cat, so tension is
    // reported once per aim.
    if (!_dragging) {
        _dragging = true;
        _tension_reported = false;
        _pointer = NO_POINTER;
        cat->set_aiming(true);
    }
    _pull = *pull;
    cat->set_global_position(global_position() + _pull);
    if (!_tension_reported && _pull.length() >= MIN_PULL) {
        _tension_reported = true;
        tension_started.emit();
    }
    queue_redraw();
}

Vec2 Slingshot::_to_world(Vec2 view_position) const {
    const platform::Viewport* vp = viewport();
    return vp != nullptr ? vp->view_to_world(view_position) : view_position;
}

void Slingshot::_try_grab(Vec2 view_position, int pointer, InputEvent& event) {
    SlingshotProjectile* cat = _loaded.get();
    if (cat == nullptr) return;
    // Measured in world px from where the cat is now. A press outside the radius stays unhandled
    // and free for others.
    if (_to_world(view_position).distance_to(cat->global_position()) > GRAB_RADIUS) return;
    _dragging = true;
    _tension_reported = false;
    cat->set_aiming(true);
    _pointer = pointer;
    // The cat's centre jumps to the pointer at once: a press 30 px beside a resting cat begins as
    // a 30 px pull and already reports tension. The pointer is set before this, because the pull
    // can emit tension_started.
    _update_drag(view_position);
    event.set_handled();
}

void Slingshot::_update_drag(Vec2 view_position) { _set_pull(_to_world(view_position) - global_position()); }

void Slingshot::_set_pull(Vec2 pull) {
    SlingshotProjectile* cat = _loaded.get();
    // The slingshot holds the cat only weakly, so it can vanish in the middle of a drag; the drag
    // then ends.
    if (cat == nullptr) {
        cancel_drag();
        return;
    }
    _pull = cut(pull, max_pull);
    cat->set_global_position(global_position() + _pull);
    // The flag stays set until the drag ends, so a pull that shrinks below MIN_PULL and grows
    // again does not report twice.
    if (!_tension_reported && _pull.length() >= MIN_PULL) {
        _tension_reported = true;
        tension_started.emit();
    }
    queue_redraw();
}

void Slingshot::_aim_with_stick() {
    const bool at_rest = _stick == Vec2{};
    if (_pointer == PAD_POINTER && !at_rest) {
        // Each event brings one axis, so a new x can meet an old y and the pair be longer than 1:
        // (0.8, 0.8) asks for about 119 px, which _set_pull cuts to 105.
        _set_pull(_stick * max_pull);
        return;
    }
    // Here the stick is at rest. cancel_drag asks for a rearm because the pad owned the aim, and
    // the next block clears that again at once, so the order of the two matters.
    if (_pointer == PAD_POINTER) cancel_drag();
    if (at_rest) {
        _stick_rearm = false;
        return;
    }
    SlingshotProjectile* cat = _loaded.get();
    if (_dragging || _stick_rearm || cat == nullptr) return;  // the mouse or a finger may have the cat
    _dragging = true;
    _tension_reported = false;
    _pointer = PAD_POINTER;
    cat->set_aiming(true);
    _set_pull(_stick * max_pull);
}

void Slingshot::_pad_input(InputEvent& event) {
    if (auto* motion = dynamic_cast<InputEventJoypadMotion*>(&event)) {
        if (motion->axis != JoyAxis::LEFT_X && motion->axis != JoyAxis::LEFT_Y) return;
        event.set_handled();
        // One pad aims at a time: the one whose stick left its rest first.
        if (_stick_device != motion->device) {
            // Another pad takes over only while the current stick is at rest, and only with a
            // motion away from zero; a pad merely reporting rest claims nothing.
            if (_stick != Vec2{} || motion->value == 0.0f) return;
            _stick_device = motion->device;
        }
        (motion->axis == JoyAxis::LEFT_X ? _stick.x : _stick.y) = motion->value;
        _aim_with_stick();
        if (_stick == Vec2{}) _stick_device = -1;
        return;
    }
    auto* button = dynamic_cast<InputEventJoypadButton*>(&event);
    if (button == nullptr || button->button != LAUNCH_BUTTON) return;
    // During a stick aim both press and release are taken, so neither reaches a control, but only
    // the press throws. A pull under MIN_PULL drops the aim instead.
    if (_pointer == PAD_POINTER) {
        event.set_handled();
        if (button->pressed) launch_from_pull(_pull);
        return;
    }
    // Outside an aim the button is the focused control's only where the focus ring shows it.
    platform::SceneTree* t = tree();
    const platform::Control* focused = t != nullptr ? platform::GuiManager::of(*t).focused() : nullptr;
    const bool ring =
        focused != nullptr && focused->is_visible_in_tree() && platform::GuiManager::of(*t).focus_visible();
    if (!ring) event.set_handled();
}

void Slingshot::_release(Vec2 view_position) {
    // The place of the release still counts towards the pull. This update cancels the drag if the
    // cat is gone, hence the check that follows.
    _update_drag(view_position);
    if (_dragging) launch_from_pull(_pull);
}

void Slingshot::_unhandled_input(InputEvent& event) {
    if (!_enabled || _dragging || !_loaded) return;
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (button->emulated_from_touch || !button->pressed || button->button != MouseButton::LEFT) return;
        _try_grab(button->position, MOUSE_POINTER, event);
    } else if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (!touch->pressed || touch->canceled) return;
        _try_grab(touch->position, touch->index, event);
    }
}

void Slingshot::_input(InputEvent& event) {
    if (_enabled) _pad_input(event);
    // _pad_input may just have taken this event, and a handled event must not move the drag as
    // well.
    if (event.is_handled() || !_dragging) return;
    if (_pointer == MOUSE_POINTER) {
        if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event)) {
            if (motion->emulated_from_touch) return;
            event.set_handled();
            _update_drag(motion->position);
        } else if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
            if (button->emulated_from_touch || button->button != MouseButton::LEFT) return;
            event.set_handled();
            if (!button->pressed) _release(button->position);
        }
        return;
    }
    // The aims of a pad or a replay get here too, but their pointer values are negative and match
    // no finger counted from 0.
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        if (drag->index != _pointer) return;
        event.set_handled();
        _update_drag(drag->position);
    } else if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->index != _pointer) return;
        event.set_handled();
        if (touch->canceled)
            cancel_drag();
        else if (!touch->pressed)
            _release(touch->position);
    }
}

void Slingshot::_notification(int what) {
    // The release may go to another window once the focus is lost, which would leave the cat
    // hanging on the pointer; so the aim is dropped without a throw.
    if (what == platform::NOTIFICATION_APPLICATION_FOCUS_OUT ||
        what == platform::NOTIFICATION_WM_WINDOW_FOCUS_OUT)
        cancel_drag();
}

float Slingshot::_gravity() const {
    if (platform::SceneTree* t = tree())
        if (const platform::PhysicsWorld* world = platform::PhysicsWorld::find(t))
            return world->gravity().length();
    return platform::PhysicsWorld::DEFAULT_GRAVITY;
}

// Uses the same threshold as launch_cut_pull, so the dots appear just when the pull is long enough
// to throw.
bool Slingshot::is_preview_shown() const { return _dragging && _loaded && _pull.length() >= MIN_PULL; }

// Follows the launch formula from the cat's pulled position, in this node's frame. With a pull of
// (-60, 0) and a speed of 10, v is (600, 0): before the cat's own offset, dot 1 at 0.065 s has x =
// -60 + 39 = -21 and dot 19 at 1.235 s has x = 681. A change to the launch velocity must be made
// here too, or the dots no longer show the flight.
std::array<Vec2, Slingshot::PREVIEW_DOTS> Slingshot::preview_points() const {
    std::array<Vec2, PREVIEW_DOTS> points{};
    const SlingshotProjectile* cat = _loaded.get();
    if (!is_preview_shown() || cat == nullptr) return points;
    const Vec2 v = -_pull * launch_speed;
    const float g = _gravity();
    for (int i = 1; i <= PREVIEW_DOTS; ++i) {
        const double t = PREVIEW_STEP * i;
        const float tf = static_cast<float>(t);
        points[i - 1] = _pull + v * tf + Vec2{0.0f, g * tf * tf / 2.0f} + cat->trajectory_offset(t, v);
    }
    return points;
}

void Slingshot::_draw(Canvas& canvas) {
    const Vec2 trunk_a{2, 149}, trunk_b{0, 50};
    const Vec2 fork_root{0, 55}, left_tip{-28, -9}, right_tip{28, -9};
    branch(canvas, trunk_a, trunk_b, 22);
    branch(canvas, fork_root, left_tip, 17);
    branch(canvas, fork_root, right_tip, 17);
    canvas.draw_line({-5, 139}, {-7, 72}, STREAK, 3);

    // An empty band sags 6 px below the rest point; with a cat it runs to the cat's centre.
    const Vec2 pouch = _loaded ? _pull : Vec2{0, 6};
    canvas.draw_line({-28, -8}, pouch, BAND_LEFT, 7);
    canvas.draw_line({28, -8}, pouch, BAND_RIGHT, 7);
    canvas.draw_circle({-28, -8}, 5, KNOT);
    canvas.draw_circle({28, -8}, 5, KNOT);

    if (!is_preview_shown()) return;
    const auto points = preview_points();
    // The dots shrink and fade along the path: the first has radius 3.91 and alpha about 0.72, the
    // last 2.29 and about 0.16.
    for (int i = 1; i <= PREVIEW_DOTS; ++i)
        canvas.draw_circle(points[i - 1], 4.0f - 0.09f * i, DOT.with_alpha(0.75f * (1.0f - i / 24.0f)));
}

}  // namespace khv::game
