#include "support/kill_loop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

namespace khv::testing {

KillLoopStats run_kill_loop(int rounds, std::chrono::microseconds max_delay, uint64_t seed,
                            const std::function<void(int round)>& work,
                            const std::function<void(int round)>& check) {
    KillLoopStats stats;
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<long long> delay(0, max_delay.count());
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        if (child < 0) break;
        if (child == 0) {
            // The child: work until killed. Keep clear of the test framework's state and exit handlers.
            for (;;) work(round);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        int status = 0;
        const bool still_running = waitpid(child, &status, WNOHANG) == 0;
        if (still_running) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ++stats.killed_while_working;
        } else {
            ++stats.finished_early;
        }
        check(round);
    }
    return stats;
}

}  // namespace khv::testing
