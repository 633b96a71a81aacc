#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/math/vec2.h"

namespace khv::game {

class GameRound;

// Plays a round by itself (the level solver, the command line, scenes and tests): takes each given slingshot
// pull as soon as the round is READY with a cat loaded, and asks for the cat's ability a given time after
// that launch. Runs in the frame update, so with the fixed-step loop the same shots always play out the same
// way.
class RoundAutopilot : public platform::Node {
public:
    struct Shot {
        platform::Vec2 pull;                  // world px, from the slingshot's origin to the cat
        std::optional<double> ability_after;  // s after the launch
    };
    // Frames spent READY with no shot left before the pilot calls it a day (a falling dog may still land).
    static constexpr int IDLE_FRAMES = 60;

    RoundAutopilot(GameRound* round, std::vector<Shot> shots);

    // "PX,PY" or "PX,PY@T"; nothing for malformed or out-of-range text.
    static std::optional<Shot> parse_shot(std::string_view text);

    // The round is over, or every shot was taken and the round has waited IDLE_FRAMES since.
    bool finished() const;
    size_t shots_taken() const { return _next; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    platform::ObjectId _round;
    std::vector<Shot> _shots;
    size_t _next = 0;
    long long _frame = 0;
    std::optional<long long> _ability_frame;
    int _idle = 0;
};

}  // namespace khv::game
