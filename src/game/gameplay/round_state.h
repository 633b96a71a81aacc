#pragma once

namespace khv::game {

// The phase of a round: a cat lies in the slingshot, a shot is under way, or the round is over.
enum class RoundState { READY, FLYING, WON, LOST };

}  // namespace khv::game
