#pragma once

#include <cstdint>

namespace khv::platform {

// Monotonic time in microseconds since an arbitrary start; for measuring, never for game logic.
uint64_t monotonic_usec();
// Wall-clock time in whole seconds since the Unix epoch.
int64_t unix_time_seconds();

}  // namespace khv::platform
