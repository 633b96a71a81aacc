#pragma once

namespace khv::game {

// Teaches the voices and the world audio the game's own actor classes (the slingshot, and the bodies
// as they come). Called by each of them as it enters the tree; registering twice does nothing.
class GameActorAudio {
public:
    static void recognise_all();
};

}  // namespace khv::game
