/*
 * Sleeps the threads in wait_slow() until end() brings the count to zero.
 */
#include "platform/render/render_fence.h"

#include <condition_variable>
#include <mutex>

namespace khv::platform {

namespace {
std::mutex& fence_mutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& fence_idle() {
    static std::condition_variable c;
    return c;
}
}  // namespace

void RenderFence::end() {
    {
        // Without this lock, the drop to zero could fall between a waiter's check and its sleep,
        // losing the wake-up.
        std::lock_guard lock(fence_mutex());
        _in_flight.fetch_sub(1, std::memory_order_acq_rel);
    }
    fence_idle().notify_all();
}

void RenderFence::wait_slow() {
    std::unique_lock lock(fence_mutex());
    fence_idle().wait(lock, [] { return _in_flight.load(std::memory_order_acquire) == 0; });
}

}  // namespace khv::platform
