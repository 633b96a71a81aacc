#pragma once

#include <optional>
#include <vector>

#include "game/gameplay/round_autopilot.h"
#include "game/gameplay/round_playout.h"
#include "game/levels/level_definition.h"

namespace khv::game {

// Worker processes that play rounds of one level side by side. Each worker is forked from the caller
// with its own copy of the level and plays one round at a time through RoundPlayout, so rounds never
// share the engine's process-wide state. Outcomes come back in the order the plays were given, whichever
// worker finishes first.
class PlayPool {
public:
    using Shot = RoundAutopilot::Shot;

    // Forks `jobs` (at least 1) workers. Call from a process that runs no tree meanwhile.
    PlayPool(const LevelDefinition& level, const RoundPlayout::Options& options, int jobs);
    // Closes the workers' pipes and waits for them to end.
    ~PlayPool();
    PlayPool(const PlayPool&) = delete;
    PlayPool& operator=(const PlayPool&) = delete;

    // Plays each entry of `plays` once; the outcomes in the same order. Nothing when a worker died or
    // answered nonsense (the pool is of no further use then).
    std::optional<std::vector<RoundPlayout::Outcome>> play(const std::vector<std::vector<Shot>>& plays);
    int jobs() const { return static_cast<int>(_workers.size()); }

private:
    struct Worker {
        int pid = -1;
        int to = -1;          // tasks, one line each
        int from = -1;        // outcomes, one line each
        std::string pending;  // what was read beyond the last full line
        long long task = -1;  // the play it is working on
    };
    std::vector<Worker> _workers;
    bool _broken = false;
};

}  // namespace khv::game
