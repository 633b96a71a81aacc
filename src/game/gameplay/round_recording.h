#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/vec2.h"

namespace khv::game {

// What a round needs to be played again exactly: the aims, slingshot pulls and ability requests of the
// player, each at the round's own physics update in which it took effect. A round counts its updates
// from its building, so pauses and the frame rate leave the counts alone, and the physics of a round
// depends on nothing else the player does.
struct RoundRecording {
    struct Launch {
        int64_t step = 0;     // updates run before the launch
        platform::Vec2 pull;  // world px, from the slingshot's origin to the cat
    };
    std::vector<Launch> launches;
    // The player's aim as the physics saw it: from `step` on, the cat in the pouch is held at `pull`
    // (a drag), or rests in the pouch (none).
    struct Aim {
        int64_t step = 0;
        std::optional<platform::Vec2> pull;
    };
    std::vector<Aim> aims;
    // Updates run before each ability that went off at the player's request.
    std::vector<int64_t> abilities;
    // Where a replay of it ends: the updates run when it was asked for, and whether the round was paused
    // then (a replay comes back to the pause panel) or over (back to the result panel).
    int64_t end_step = 0;
    bool ends_paused = false;

    bool has_launch() const { return !launches.empty(); }
    // The step of the last launch before `end_step`, or nothing.
    std::optional<int64_t> last_launch_step() const {
        std::optional<int64_t> last;
        for (const Launch& l : launches)
            if (l.step < end_step) last = l.step;
        return last;
    }
};

}  // namespace khv::game
