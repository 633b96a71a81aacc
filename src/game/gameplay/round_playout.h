#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/gameplay/round_autopilot.h"
#include "game/gameplay/round_state.h"
#include "game/levels/level_definition.h"

namespace khv::game {

// One round played out headless in fixed steps, silently, by a RoundAutopilot: the road `simulate` takes
// and the solver repeats thousands of times. Each call builds a tree of its own and frees it before it
// returns; the same level and shots always end the same way.
struct RoundPlayout {
    struct Options {
        std::optional<std::string> cat;  // every shot's cat when the level has no cat sequence
        std::optional<std::string> dog;  // every dog when the level has no dog kinds
        double max_seconds = 120.0;      // game seconds before the play is cut off
    };
    struct Outcome {
        RoundState state = RoundState::READY;
        int shots_used = 0;
        int stars = 0;  // 0 unless won
        int dogs_left = 0;
        int blocks_left = 0;  // blocks standing, houses not counted
        // What still stands between the cats and a win, for ranking plays that did not win: shields up,
        // hits left in dog houses and hits left in blocks.
        int shields_up = 0;
        int house_hits_left = 0;
        int block_hits_left = 0;
        long long frames = 0;  // fixed 1/60 s frames played

        bool won() const { return state == RoundState::WON; }
    };

    // Plays `level` (valid, with known cat and dog ids in `options`) with `shots`.
    static Outcome play(const LevelDefinition& level, const std::vector<RoundAutopilot::Shot>& shots,
                        const Options& options);
    static Outcome play(const LevelDefinition& level, const std::vector<RoundAutopilot::Shot>& shots) {
        return play(level, shots, Options{});
    }
};

}  // namespace khv::game
