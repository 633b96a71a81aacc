/*
 * Produces repeatable random numbers from one 64-bit state that next_u32 advances; the other draws
 * join two 32-bit results, so the order of calls decides what later ones return.
 */
#include "platform/core/random.h"

namespace khv::platform {

void Random::set_seed(uint64_t seed) {
    _state = 0;
    _inc = (seed << 1u) | 1u;
    next_u32();
    _state += seed;
    next_u32();
}

uint32_t Random::next_u32() {
    const uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rot is 0; shifting by the full width would be
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

double Random::randf() {
    // 53 random bits from two draws.
    const uint64_t hi = next_u32() >> 5;  // 27 bits
    const uint64_t lo = next_u32() >> 6;  // 26 bits
    // The joined integer is at most 2^53 - 1, so the result stays below 1.
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

int64_t Random::randi_range(int64_t from, int64_t to) {
    if (to < from) {
        const int64_t t = from;
        from = to;
        to = t;
    }
    const uint64_t span = static_cast<uint64_t>(to - from) + 1;
    if (span == 0) return static_cast<int64_t>((static_cast<uint64_t>(next_u32()) << 32) | next_u32());
    // Rejection keeps the distribution even.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    // For a span of 6 the limit is UINT64_MAX - 3, a multiple of 6, so only the top four values
    // are drawn again.
    do {
        x = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
    } while (x >= limit);
    return from + static_cast<int64_t>(x % span);
}

}  // namespace khv::platform
