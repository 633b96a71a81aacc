#pragma once

#include <cstdint>

namespace khv::platform {

class SceneTree;

// How fast a node's ambient animation runs, so that a window nobody uses costs next to nothing: full
// speed while input keeps coming, slowing to a stop once none has come for SETTLE_AFTER seconds (over
// SETTLE_TIME seconds), and stopped while the window is unfocused, minimised or hidden. Any input the
// tree is given, and the window's return, restore full speed at once. The owner calls step from its
// frame update and passes its notifications on. Main thread only.
class RestClock {
public:
    static constexpr double SETTLE_AFTER = 20.0;  // seconds without input before the slowing begins
    static constexpr double SETTLE_TIME = 2.0;    // seconds from full speed to a stop

    // Advances by one frame of `delta` seconds, looking at the inputs `tree` has been given since the
    // last step (none when it is null); returns the rate for this frame, 0 to 1.
    double step(const SceneTree* tree, double delta);
    // Window and application notices: focus, minimised or hidden, shown again.
    void notification(int what);
    // The rate now.
    double rate() const;
    bool resting() const { return rate() <= 0.0; }
    // True once, on the first step at which the rate reached 0 (the owner draws the stopped picture).
    bool came_to_rest() const { return _came_to_rest; }

private:
    double _quiet = 0.0;
    uint64_t _inputs_seen = 0;
    bool _focused = true;
    bool _shown = true;
    bool _came_to_rest = false;
};

}  // namespace khv::platform
