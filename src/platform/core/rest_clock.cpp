/*
 * Turns the quiet time since the last input or return of the window into a rate from 1 to 0. The
 * step method restarts that time when the tree's input counter has moved, and notification keeps
 * the two flags that force the rate to 0.
 */
#include "platform/core/rest_clock.h"

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace khv::platform {

double RestClock::step(const SceneTree* tree, double delta) {
    if (tree != nullptr && tree->inputs_pushed() != _inputs_seen) {
        _inputs_seen = tree->inputs_pushed();
        _quiet = 0.0;
    }
    const bool was_resting = resting();
    _quiet += delta;
    const double now = rate();
    _came_to_rest = now <= 0.0 && !was_resting;
    return now;
}

void RestClock::notification(int what) {
    switch (what) {
        case NOTIFICATION_APPLICATION_FOCUS_OUT:
        case NOTIFICATION_WM_WINDOW_FOCUS_OUT:
            _focused = false;
            break;
        case NOTIFICATION_APPLICATION_FOCUS_IN:
        case NOTIFICATION_WM_WINDOW_FOCUS_IN:
            _focused = true;
            // Quiet time keeps growing in steps taken while unfocused, so without this reset the
            // rate could still be 0 on return.
            _quiet = 0.0;
            break;
        case NOTIFICATION_WM_WINDOW_HIDDEN:
            _shown = false;
            break;
        case NOTIFICATION_WM_WINDOW_SHOWN:
            _shown = true;
            _quiet = 0.0;
            break;
        default:
            break;
    }
}

double RestClock::rate() const {
    if (!_focused || !_shown) return 0.0;
    // After 21 quiet seconds x is 0.5 and the rate 1 - 0.25 * 2 = 0.5.
    const double x = (_quiet - SETTLE_AFTER) / SETTLE_TIME;
    if (x <= 0.0) return 1.0;
    if (x >= 1.0) return 0.0;
    // A smooth step down: the motion eases out rather than stopping dead.
    return 1.0 - x * x * (3.0 - 2.0 * x);
}

}  // namespace khv::platform
