#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/signal.h"
#include "platform/render/camera_2d.h"

namespace khv::platform {
class InputEvent;
}

namespace khv::game {

// The round's view onto the 1280 x 720 world: mouse-wheel and two-finger pinch zoom (a pinch also pans,
// keeping the world point under the fingers under them), clamped so that no view shows more than the most
// zoomed-out view around the home position; a short shake when punched; and a way back home.
//
// The camera's position when it becomes ready is its home position; its parent is expected to sit at the
// world origin. Zoom and position are the view, the offset carries the shake. Any zoom gesture emits
// `aim_cancel_requested` so an aim in progress is dropped.
class GameCamera : public platform::Camera2D {
public:
    static constexpr float MIN_PINCH_DISTANCE = 16.0f;  // px; closer fingers do not zoom
    static constexpr float WHEEL_STEP = 1.15f;          // zoom factor per wheel notch
    static constexpr double IMPACT_DURATION = 0.18;     // s, length of one shake

    explicit GameCamera(std::string name = "Camera");

    float min_zoom = 0.75f;          // 0.5 to 1.0: most zoomed out
    float max_zoom = 2.0f;           // 1.0 to 3.0: most zoomed in
    float max_impact_pixels = 6.0f;  // 0 to 12: the largest shake, screen px

    // Forgets every touch and the pinch pair, ends the gesture, and emits aim_cancel_requested.
    void cancel_gesture();
    // Cancels the gesture, stops the shake, and goes back to zoom 1 at the home position.
    void reset_view();
    // Starts a shake of max_impact_pixels x (0.4 + 0.6 x intensity clamped to 0..1) screen px along
    // `direction` (a near-zero direction shakes toward (0.8, -0.6)). Ignored while the camera cannot process.
    void punch(float intensity, platform::Vec2 direction);
    // Stops any shake at once.
    void clear_impact();

    platform::Vec2 home_position() const { return _home; }
    // Moves the home (and the camera with it) without waiting for the next ready.
    void set_home_position(platform::Vec2 home);
    bool is_gesture_active() const { return _gesture_active; }
    // Finger indices tracked, in the order first seen.
    std::vector<int> tracked_fingers() const;
    bool is_shaking() const { return _impact_elapsed < IMPACT_DURATION; }
    double impact_elapsed() const { return _impact_elapsed; }
    float impact_amplitude() const { return _impact_amplitude; }

    platform::Signal<> aim_cancel_requested;

protected:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _input(platform::InputEvent& event) override;
    void _unhandled_input(platform::InputEvent& event) override;
    void _notification(int what) override;

private:
    struct Touch {
        int index;
        platform::Vec2 position;
    };

    platform::Vec2 _view_size() const;
    Touch* _find_touch(int index);
    bool _pair_contains(int index) const;
    bool _pair_complete() const { return _pair[0] >= 0 && _pair[1] >= 0; }
    void _choose_pair();
    void _update_pinch();
    void _transform_view(platform::Vec2 old_centre, platform::Vec2 new_centre, float factor);
    void _clamp_position();
    void _apply_shake();
    void _on_viewport_resized();

    std::vector<Touch> _touches;  // order first seen
    int _pair[2] = {-1, -1};
    bool _gesture_active = false;
    platform::Vec2 _last_centre;
    float _last_distance = 0.0f;
    platform::Vec2 _home;
    bool _home_set = false;
    double _impact_elapsed = IMPACT_DURATION;
    float _impact_amplitude = 0.0f;
    platform::Vec2 _impact_direction{1.0f, 0.0f};
};

}  // namespace khv::game
