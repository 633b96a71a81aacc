/*
 * Turns shot text into pulls and timings and feeds them to a round frame by frame. _process
 * launches when a cat is loaded and times the ability on its own frame counter, while the driving
 * loop asks finished() when to stop. Both look the round up by id each time, so a round that is
 * gone ends the play.
 */
#include "game/gameplay/round_autopilot.h"

#include <charconv>
#include <cmath>
#include <string>

#include "game/gameplay/game_round.h"
#include "game/gameplay/slingshot.h"

namespace khv::game {

namespace {

// from_chars stops at the first unusable character and also reads "inf" and "nan", hence the end
// and finite checks.
bool parse_number(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

}  // namespace

RoundAutopilot::RoundAutopilot(GameRound* round, std::vector<Shot> shots)
    : Node("Autopilot"), _round(round != nullptr ? round->instance_id() : 0), _shots(std::move(shots)) {}

std::optional<RoundAutopilot::Shot> RoundAutopilot::parse_shot(std::string_view text) {
    Shot shot;
    const size_t at = text.find('@');
    if (at != std::string_view::npos) {
        double t = 0;
        if (!parse_number(text.substr(at + 1), t) || t < 0 || t > 3600) return std::nullopt;
        shot.ability_after = t;
        text = text.substr(0, at);
    }
    const size_t comma = text.find(',');
    double x = 0, y = 0;
    if (comma == std::string_view::npos || !parse_number(text.substr(0, comma), x) ||
        !parse_number(text.substr(comma + 1), y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return std::nullopt;
    shot.pull = {static_cast<float>(x), static_cast<float>(y)};
    return shot;
}

void RoundAutopilot::_ready() { set_process(true); }

bool RoundAutopilot::finished() const {
    const auto* round = dynamic_cast<const GameRound*>(platform::Object::from_id(_round));
    if (round == nullptr) return true;
    const RoundState s = round->state();
    return s == RoundState::WON || s == RoundState::LOST || _idle > IDLE_FRAMES || !round->is_built();
}

void RoundAutopilot::_process(double) {
    auto* round = dynamic_cast<GameRound*>(platform::Object::from_id(_round));
    if (round == nullptr) return;
    if (round->state() == RoundState::READY && round->slingshot()->loaded_projectile() != nullptr) {
        if (_next < _shots.size()) {
            // The shot is spent even if the launch is refused, and then no ability is timed. With
            // 0.4 s the ability comes 24 frames after this one.
            const Shot& shot = _shots[_next++];
            _ability_frame.reset();
            if (round->slingshot()->launch_from_pull(shot.pull) && shot.ability_after)
                _ability_frame = _frame + static_cast<long long>(std::llround(*shot.ability_after * 60.0));
            _idle = 0;
        } else {
            ++_idle;
        }
    }
    // Runs after the launch and before the counter moves, so a time of 0 asks for the ability in
    // the launch frame.
    if (_ability_frame && _frame >= *_ability_frame) {
        round->use_ability();
        _ability_frame.reset();
    }
    ++_frame;
}

}  // namespace khv::game
