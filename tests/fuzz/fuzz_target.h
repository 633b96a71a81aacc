#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace khv::testing {

// A fuzz target: a libFuzzer-style entry (bytes in, 0 out) that must never crash, leak or trip a
// sanitizer, and that aborts when a property of the code under test fails. Each target registers itself
// from its file tests/fuzz/<name>_fuzz.cpp; its seed corpus lies in tests/fuzz/corpus/<name>/.
// ./test replays every seed through every target; tools/fuzz.sh NAME SECONDS runs one under libFuzzer.
struct FuzzTarget {
    std::string_view name;
    int (*run)(const uint8_t* data, size_t size);
};

void register_fuzz_target(const FuzzTarget& target);
// Every registered target, sorted by name.
std::vector<FuzzTarget> fuzz_targets();
const FuzzTarget* find_fuzz_target(std::string_view name);

struct FuzzTargetRegistration {
    explicit FuzzTargetRegistration(const FuzzTarget& target) { register_fuzz_target(target); }
};

}  // namespace khv::testing

// KHV_FUZZ_TARGET(profile_reader, run_profile_reader);
#define KHV_FUZZ_TARGET(id, fn) \
    static const ::khv::testing::FuzzTargetRegistration khv_fuzz_target_##id({#id, fn})
