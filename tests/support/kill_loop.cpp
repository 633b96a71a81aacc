/*
 * Forks a child for each round, lets it work for a random time, makes sure it is dead and reaped,
 * and only then runs the check in the parent. One generator serves all batches, so the seed fixes
 * the whole sequence of delays.
 */
#include "support/kill_loop.h"

#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace khv::testing {

namespace {

void run_batch(int first, int rounds, std::chrono::microseconds max_delay, std::mt19937_64& random,
               const std::function<void(int round)>& work, const std::function<void(int round)>& check,
               KillLoopStats& stats) {
    std::uniform_int_distribution<long long> delay(0, max_delay.count());
    for (int round = first; round < first + rounds; ++round) {
        const pid_t child = fork();
        // A failed fork ends this batch early, and its remaining rounds are neither checked nor
        // counted.
        if (child < 0) break;
        if (child == 0) {
            // The child: work until killed. Keep clear of the test framework's state and exit handlers.
            for (;;) work(round);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        int status = 0;
        // Zero means the child has not ended yet. Any other result leaves nothing to kill, since
        // this call has already reaped an ended child.
        const bool still_running = waitpid(child, &status, WNOHANG) == 0;
        if (still_running) {
            kill(child, SIGKILL);
            // Waits for the death itself, so the child cannot still be writing while check() looks
            // at its files.
            waitpid(child, &status, 0);
            ++stats.killed_while_working;
        } else {
            ++stats.finished_early;
        }
        check(round);
    }
}

}  // namespace

KillLoopStats run_kill_loop(int rounds, std::chrono::microseconds max_delay, uint64_t seed,
                            const std::function<void(int round)>& work,
                            const std::function<void(int round)>& check,
                            const std::function<bool(const KillLoopStats&)>& enough) {
    KillLoopStats stats;
    std::mt19937_64 random(seed);
    run_batch(0, rounds, max_delay, random, work, check, stats);
    // With 50 rounds and a longest delay of 10 ms, batch 1 runs rounds 50 to 99 with up to 20 ms,
    // and batch 4 reaches 160 ms. An empty `enough` skips the extra batches.
    for (int batch = 1; batch <= MORE_BATCHES && enough && !enough(stats); ++batch) {
        max_delay *= 2;
        run_batch(batch * rounds, rounds, max_delay, random, work, check, stats);
    }
    return stats;
}

}  // namespace khv::testing
