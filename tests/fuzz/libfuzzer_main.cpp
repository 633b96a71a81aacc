// The libFuzzer entry of one fuzz target, chosen at build time (tools/fuzz.sh builds one executable per
// target with KHV_LIBFUZZER_TARGET set). In the test program this file is empty.
#ifdef KHV_LIBFUZZER_TARGET

#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "game/app/game_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const khv::testing::FuzzTarget* target = [] {
        khv::game::GameInfo::configure_platform();
        const auto* found = khv::testing::find_fuzz_target(KHV_LIBFUZZER_TARGET);
        if (!found) {
            std::fprintf(stderr, "no fuzz target named %s\n", KHV_LIBFUZZER_TARGET);
            std::abort();
        }
        return found;
    }();
    return target->run(data, size);
}

#endif
