/*
 * Reads the standard steady clock in microseconds and the system clock in seconds, cutting off
 * fractions: 1.9 s counts as 1.
 */
#include "platform/core/clock.h"

#include <chrono>

namespace khv::platform {

uint64_t monotonic_usec() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t unix_time_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace khv::platform
