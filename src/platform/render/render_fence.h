#pragma once

#include <atomic>

namespace khv::platform {

// Frames drawn on another thread read the textures their meshes point at. A renderer that draws off
// the calling thread brackets the drawing with begin() and end(); whatever changes or frees a
// texture calls wait() first, which returns at once when no such drawing is under way.
class RenderFence {
public:
    static void begin() { _in_flight.fetch_add(1, std::memory_order_acq_rel); }
    static void end();
    static void wait() {
        if (_in_flight.load(std::memory_order_acquire) != 0) wait_slow();
    }
    static bool busy() { return _in_flight.load(std::memory_order_acquire) != 0; }

private:
    static void wait_slow();
    static inline std::atomic<int> _in_flight{0};
};

}  // namespace khv::platform
