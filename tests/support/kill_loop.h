#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace khv::testing {

// Crash-safety harness: runs `work` in a forked child process over and over and kills the child with
// SIGKILL at a random moment, `rounds` times. After each kill (or each time the child finished on its own
// before the kill came) `check` runs in the parent with the round number; it asserts that the files the
// child was writing are still in a good state. The child never returns into the test framework: it leaves
// with _exit. `work` receives the round number and should keep writing until it is killed (it runs in a
// loop). Delays are drawn uniformly from 0..max_delay with a fixed seed, so a failing run repeats.
struct KillLoopStats {
    int killed_while_working = 0;  // the child was still running when the signal came
    int finished_early = 0;        // the child had already ended (crashed or returned) before the kill
};

//
// With `enough`, a run that ends without it holding (a busy machine gave the child too little time between
// the kills) goes on for up to MORE_BATCHES further batches of `rounds`, each with twice the longest delay
// of the one before, until it holds; round numbers run on across the batches.
KillLoopStats run_kill_loop(int rounds, std::chrono::microseconds max_delay, uint64_t seed,
                            const std::function<void(int round)>& work,
                            const std::function<void(int round)>& check,
                            const std::function<bool(const KillLoopStats&)>& enough = {});
constexpr int MORE_BATCHES = 4;

}  // namespace khv::testing
