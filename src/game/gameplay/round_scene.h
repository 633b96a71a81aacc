#pragma once

#include <memory>

namespace khv::game {

class GameRound;

// The round's scene: a GameRound with its HUD, its impact feedback ("ImpactFeedback") and the sun observer,
// as every screen that opens a round wants it.
class RoundScene {
public:
    // A new round with a fresh HUD (named "HUD"), impact feedback and sun observer under it; a restart
    // dresses its fresh round the same way.
    static std::unique_ptr<GameRound> instantiate();
};

}  // namespace khv::game
