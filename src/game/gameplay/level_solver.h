#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/gameplay/round_autopilot.h"
#include "game/gameplay/round_playout.h"
#include "game/levels/level_definition.h"

namespace khv::game {

// Looks for a win of a level with the fewest shots by playing the real round headless, exactly as
// `simulate` plays it, over and over: first every single shot of a grid of pulls and ability timings,
// then the most promising plays so far (fewest dogs left, then least cover left) extended by one more shot
// from the same grid, and so on up to the level's number of cats. The first stage that holds a win gives
// the fewest shots; of its wins the one first in the search order is kept.
//
// Plays run in `jobs` worker processes, one round at a time each: the engine is single-threaded and keeps
// its objects in process-wide registries, so a process is the unit that can play a round beside another.
// Results are put back in search order, never in the order the workers finish, and the budget counts game
// time played, not wall time, so the same level, budget and random play count give the same result
// whatever `jobs` is and however busy the machine is.
class LevelSolver {
public:
    using Shot = RoundAutopilot::Shot;

    // One budget second buys this much game time (s) of plays; about what six workers play in a wall
    // second of a Release build.
    static constexpr double ROUND_SECONDS_PER_BUDGET_SECOND = 3000.0;
    // Plays kept from one stage to extend in the next.
    static constexpr int BEAM_WIDTH = 6;
    // Plays handed out together; the search checks for a win and for the budget between batches.
    static constexpr int BATCH = 96;
    // The seeded random plays that measure how forgiving a level is.
    static constexpr int RANDOM_PLAYS = 200;

    struct Options {
        double budget_seconds = 60.0;  // see ROUND_SECONDS_PER_BUDGET_SECOND
        int jobs = 1;                  // worker processes, at least 1
        int random_plays = RANDOM_PLAYS;
        RoundPlayout::Options round;  // cat and dog for levels without a cat order or dog kinds
    };

    struct Result {
        bool won = false;
        int shots = 0;  // of the win; 0 without one
        int stars = 0;
        std::vector<Shot> sequence;  // the win, shot by shot, as `--shot` takes them
        int best_dogs_left = 0;      // the fewest dogs any play left
        std::vector<Shot> closest;   // the play that came closest to a win (the win itself when there is one)
        double random_win_share = 0.0;
        long long plays = 0;         // rounds played by the search (random plays not counted)
        double round_seconds = 0.0;  // game time the search played
        bool budget_exhausted = false;
        std::string error;  // a worker failed, or the win did not repeat: the result is not to be trusted
    };

    // Searches `level` (valid) within the budget. Blocks until done; forks `options.jobs` processes and
    // waits for them before it returns. Call it from a process that runs nothing else meanwhile.
    static Result solve(const LevelDefinition& level, const Options& options);

    // The grid of single shots tried for a cat of this kind (empty `cat`: the level's default cat).
    static std::vector<Shot> candidate_shots(const std::string& cat);
    // The shots of seeded random play number `index`: one per cat, pulls and timings a hand could make.
    static std::vector<Shot> random_play(const LevelDefinition& level, int index);
    // "PX,PY" or "PX,PY@T", as RoundAutopilot::parse_shot reads it back to the same shot.
    static std::string format_shot(const Shot& shot);
};

}  // namespace khv::game
