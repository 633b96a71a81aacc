#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace khv::testing {

// Waits until `condition` holds, looking every millisecond; false when it still does not after `ceiling`.
// The ceiling is generous on purpose: a loaded machine is slow, and nothing is timed here.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds ceiling = std::chrono::milliseconds(60000)) {
    const auto until = std::chrono::steady_clock::now() + ceiling;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace khv::testing
