#pragma once

#include <array>
#include <optional>
#include <string>

#include "game/actors/slingshot_projectile.h"
#include "game/data/desktop_preferences.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/input/joypad.h"
#include "platform/math/rect2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class InputEvent;
}

namespace khv::game {

// The forked branch with its rubber band that holds the loaded cat. The player grabs the cat with the
// mouse or one finger, pulls it back within `max_pull`, sees the predicted path as a row of dots, and lets
// go; the cat flies away from the pull at `launch_speed` px/s per pixel of pull.
//
// A game pad aims with its left stick: the stick's direction is the pull's and its length (after the
// dead zone, 0 to 1) the share of `max_pull`, so a stick pushed half way left pulls as a mouse dragging
// the cat max_pull / 2 px to the left does. LAUNCH_BUTTON throws; a stick let back to rest drops the aim.
// After a throw or a dropped aim the stick must come back to rest before it aims again, so a stick still
// held does not grab the next cat by itself. While enabled the slingshot is the round's stick: it takes
// every left-stick motion in the input pass (the menus' stick navigation gets none), and it takes
// LAUNCH_BUTTON too unless a control shows the focus ring (then A is that control's).
//
// The node's origin is the cat's rest point in the pouch; the node is expected to stand unturned and
// unscaled in the world. One pointer owns a drag from press to release; other fingers, other mouse buttons
// and mouse events made up from touches are left alone. Grabbing runs in the unhandled-input pass (controls
// in front get the press first); dragging runs in the input pass (a drag across the HUD keeps working).
class Slingshot : public platform::Node2D {
public:
    static constexpr float GRAB_RADIUS = 54.0f;  // px around the cat's centre
    static constexpr float MIN_PULL = 10.0f;     // px; shorter pulls do nothing
    static constexpr int NO_POINTER = -2;
    static constexpr int MOUSE_POINTER = -1;
    static constexpr int PAD_POINTER = -3;  // a game pad's stick owns the aim
    static constexpr platform::JoyButton LAUNCH_BUTTON = DesktopPreferences::PAD_LAUNCH;
    // The preview: dots at 0.065 s steps over the first 1.235 s of flight.
    static constexpr int PREVIEW_DOTS = 19;
    static constexpr double PREVIEW_STEP = 0.065;
    // What the branch and band cover around the origin, px: forks with their outline and knots above,
    // the trunk's round foot below (13 px under its end at y = 149).
    static constexpr platform::Rect2 DRAWN_BOUNDS{-40.0f, -22.0f, 80.0f, 184.0f};
    // The draw layer a loaded cat is raised to at least: "Actors" come before the slingshot in the
    // round, so at the actors' own layer the branch and band would cover the cat in the pouch. It keeps
    // the layer in flight, below the knocked-out echo (2) and the bursts.
    static constexpr int LOADED_LAYER = 1;

    explicit Slingshot(std::string name = "Slingshot");

    float max_pull = 105.0f;     // px: the pull is cut to this length
    float launch_speed = 10.0f;  // px/s of launch speed per pixel of pull

    // Cancels any drag and puts `projectile` (owned elsewhere, usually under "Actors") in the pouch:
    // frozen, still, unturned, at the origin, without its aiming look, drawn in front of the slingshot.
    void load_projectile(SlingshotProjectile* projectile);
    SlingshotProjectile* loaded_projectile() const { return _loaded.get(); }
    void set_enabled(bool enabled);
    bool is_enabled() const { return _enabled; }
    // Ends any drag without launching: the loaded cat goes back to the pouch.
    void cancel_drag();
    // Throws the loaded cat for a pull (world px, from the origin to the cat); answers whether it did.
    // Refused while disabled, with no cat, or for a pull shorter than MIN_PULL (which cancels the drag).
    bool launch_from_pull(platform::Vec2 pull);
    // A replay's launch: `pull` as an earlier launch cut it (last_pull), not cut again, so it throws the
    // same to the last bit; refused as launch_from_pull refuses.
    bool launch_cut_pull(platform::Vec2 pull);
    // A replay's aim: the loaded cat held at `pull` (as pull() read in a drag) with its aiming look and
    // the preview, or back in the pouch for none. No pointer owns such a drag; works while disabled.
    void show_pull(std::optional<platform::Vec2> pull);

    bool is_dragging() const { return _dragging; }
    int pointer() const { return _pointer; }
    platform::Vec2 pull() const { return _pull; }
    // The pull of the last launch, as cut to max_pull (world px); zero before the first.
    platform::Vec2 last_pull() const { return _last_pull; }
    // The preview dots in this node's frame, as drawn now (empty unless dragging at least MIN_PULL).
    std::array<platform::Vec2, PREVIEW_DOTS> preview_points() const;
    bool is_preview_shown() const;

    platform::Signal<SlingshotProjectile*> launched;
    platform::Signal<> tension_started;

protected:
    void _enter_tree() override;
    void _input(platform::InputEvent& event) override;
    void _unhandled_input(platform::InputEvent& event) override;
    void _notification(int what) override;
    void _draw(platform::Canvas& canvas) override;

private:
    platform::Vec2 _to_world(platform::Vec2 view_position) const;
    void _try_grab(platform::Vec2 view_position, int pointer, platform::InputEvent& event);
    void _update_drag(platform::Vec2 view_position);
    // Places the cat at the origin plus `pull` (cut to max_pull), reporting tension the first time.
    void _set_pull(platform::Vec2 pull);
    // The pad's side of the input pass: the left stick and LAUNCH_BUTTON.
    void _pad_input(platform::InputEvent& event);
    void _aim_with_stick();
    void _release(platform::Vec2 view_position);
    void _end_drag();
    float _gravity() const;

    platform::WeakRef<SlingshotProjectile> _loaded;
    platform::Vec2 _pull;
    platform::Vec2 _last_pull;
    int _pointer = NO_POINTER;
    bool _enabled = true;
    bool _dragging = false;
    bool _tension_reported = false;
    platform::Vec2 _stick;      // the left stick after its dead zone, -1 to 1 per axis
    int _stick_device = -1;     // the pad whose stick that is
    bool _stick_rearm = false;  // the stick must come back to rest before it aims again
};

}  // namespace khv::game
