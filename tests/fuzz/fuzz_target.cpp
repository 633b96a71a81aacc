/*
 * Keeps the fuzz targets in one list that registration appends to, and hands them out as a sorted
 * copy or by name.
 */
#include "fuzz/fuzz_target.h"

#include <algorithm>

namespace khv::testing {

namespace {

// Built on first use, so targets may register from static initialisers in any order.
std::vector<FuzzTarget>& registry() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

}  // namespace

void register_fuzz_target(const FuzzTarget& target) { registry().push_back(target); }

std::vector<FuzzTarget> fuzz_targets() {
    std::vector<FuzzTarget> targets = registry();
    std::sort(targets.begin(), targets.end(),
              [](const FuzzTarget& a, const FuzzTarget& b) { return a.name < b.name; });
    return targets;
}

// The pointer leads into the registry, so a later registration may invalidate it.
const FuzzTarget* find_fuzz_target(std::string_view name) {
    for (const FuzzTarget& target : registry()) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

}  // namespace khv::testing
