#pragma once

#include <cstdint>

namespace khv::platform {

// A small, fast, seeded generator (PCG32). The same seed gives the same sequence on every platform,
// which std::uniform_real_distribution does not promise.
class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { set_seed(seed); }

    void set_seed(uint64_t seed);
    uint32_t next_u32();
    // Uniform in [0, 1).
    double randf();
    // Uniform in [from, to).
    double randf_range(double from, double to) { return from + (to - from) * randf(); }
    // Uniform whole number in [from, to], both included.
    int64_t randi_range(int64_t from, int64_t to);

private:
    uint64_t _state = 0;
    uint64_t _inc = 0;
};

}  // namespace khv::platform
