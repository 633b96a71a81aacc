#pragma once

#include <set>
#include <string>

#include "platform/core/rest_clock.h"
#include "platform/core/signal.h"
#include "platform/math/color.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/ui/control.h"

namespace khv::platform {
class InputEvent;
}

namespace khv::game {

class SunFace;
class MenuBackdropMotion;

// The sunny backyard behind the campaign menu, with a cat and a dog (the "showcase") that breathe and
// react to taps with a hop or a stretch while the sun beams at them.
//
// It fills its parent and takes no pointer input of its own: the menu hands it pointer events through
// handle_pointer_event. Everything is drawn in a design frame 720 units tall (s = height / 720 px per
// unit, W = width / s units wide), in three layers back to front: its own static picture (recorded only
// when the size or the showcase changes), the "SunFace" child (every frame), and the "Motion" child
// (clouds, motes and heroes, re-recorded at most 30 times a second). It animates only while visible, and
// forgets the pointer state on every resize, on pause, when hidden and when the application loses focus.
// Left alone it rests: SETTLE_AFTER seconds after the last input of any kind the ambient motion (clouds,
// motes, breathing, the sun) slows to a stop over SETTLE_TIME seconds, and then nothing is redrawn
// until the next input, which wakes it at full speed at once. It also rests while the window is
// unfocused, minimised or hidden. Main thread only.
class MenuBackdrop : public platform::Control {
public:
    static constexpr platform::Color INK{0x34 / 255.0f, 0x5c / 255.0f, 0x50 / 255.0f};
    static constexpr platform::Color PAPER{0xff / 255.0f, 0xf6 / 255.0f, 0xdb / 255.0f};
    // Length of one hero reaction, seconds.
    static constexpr double REACTION_DURATION = 1.35;
    // Design height of the scene, units.
    static constexpr float DESIGN_HEIGHT = 720.0f;
    // Motion layer redraws per second, at most.
    static constexpr double MOTION_RATE = 30.0;
    // A press that moves farther than this (design units) from where it began is no tap.
    static constexpr float TAP_SLOP = 32.0f;
    // Hit ellipse of a hero in its own drawing frame: across, up and down.
    static constexpr platform::Vec2 HIT_RADII{31.0f, 34.0f};
    // Seconds without any input after which the ambient motion begins to slow down, and how long the
    // slowing takes, from full speed to a stop.
    static constexpr double SETTLE_AFTER = platform::RestClock::SETTLE_AFTER;
    static constexpr double SETTLE_TIME = platform::RestClock::SETTLE_TIME;
    static constexpr int CAT = 0;
    static constexpr int DOG = 1;

    explicit MenuBackdrop(std::string name = "MenuBackdrop");

    // The heroes and their props are shown and can be tapped. Setting false also resets the interactions;
    // every change redraws both layers.
    bool showcase_visible() const { return _showcase_visible; }
    void set_showcase_visible(bool visible);
    // The animation clock, seconds.
    double visual_time = 0.0;

    // Runs the tap rules for a mouse, touch or touch-drag event (positions in view units). `blocked` marks
    // a press that landed on the menu's own controls: it can never become a tap. True when the event
    // belongs to a press on a hero; the caller then consumes it.
    bool handle_pointer_event(const platform::InputEvent& event, bool blocked = false);
    // Forgets the pointer state, ends both reactions, resets the sun face and redraws the motion layer.
    void reset_interactions();
    // CAT, DOG or -1 for the hero under a point in view units (-1 also with the showcase hidden or no
    // height).
    int hero_at_position(platform::Vec2 point) const;
    // The top of the heroes' heads at rest, in this control's frame: what stands above it never covers them.
    float heroes_top() const;
    // The hero's current placement (position, turn and scale, with its animation) in this control's frame:
    // maps the hero's drawing frame (body radius 25, facing +x) onto the backdrop.
    platform::Transform2D get_hero_transform(bool cat) const;

    // The design frame's scale (px per unit) and the design width W.
    float design_scale() const;
    float design_width() const;
    // The art scale of the showcase: W / 1280 clamped to 0.78 .. 1.08.
    float art_scale() const;
    // Seconds since each hero's reaction began, -1 when it is not reacting.
    double reaction_time(int hero) const { return _reaction_time[hero]; }
    int reaction_variant(int hero) const { return _reaction_variant[hero]; }
    int next_variant(int hero) const { return _next_variant[hero]; }
    // How fast the animation clock runs now: 1 while someone uses the menu, easing to 0 once nobody has
    // for SETTLE_AFTER seconds, 0 while the window is unfocused, minimised or hidden.
    double motion_rate() const { return _rest.rate(); }
    // Nothing moves and nothing is redrawn until the next input or the window's return.
    bool is_resting() const { return _rest.resting(); }
    // The hero the sun watches now.
    int watched_hero() const;
    int pressed_hero() const { return _pressed_hero; }
    int followed_touch() const { return _followed_touch; }
    bool is_mouse_down() const { return _mouse_down; }
    size_t touches_down() const { return _touches.size(); }

    SunFace* sun_face() const { return _sun; }
    MenuBackdropMotion* motion_layer() const { return _motion; }

    // A hero begins a reaction: "cat" or "dog".
    platform::Signal<std::string> hero_reacted;

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;
    void _resized() override;
    void _notification(int what) override;

private:
    void _forget_pointer();
    void _begin_press(platform::Vec2 at, bool blocked);
    void _check_drag(platform::Vec2 at);
    bool _finish_press(platform::Vec2 at, bool blocked);
    void _start_reaction(int hero);
    void _place_sun();
    void _redraw_layers();

    SunFace* _sun = nullptr;
    MenuBackdropMotion* _motion = nullptr;
    bool _showcase_visible = true;
    bool _was_visible = true;
    double _reaction_time[2] = {-1.0, -1.0};
    int _reaction_variant[2] = {0, 0};
    int _next_variant[2] = {0, 0};
    std::set<int> _touches;
    int _followed_touch = -1;
    int _pressed_hero = -1;
    // The hero the press in progress began on, kept through a drag that cancels the tap.
    int _press_hero = -1;
    platform::Vec2 _press_position;
    bool _mouse_down = false;
    double _frame_time = 0.0;
    platform::RestClock _rest;
};

}  // namespace khv::game
