// The test program is the game as far as the platform can tell: the same data folder name, environment
// prefix and content folder as the player's binary, set before any test (or any static object) reads a file.
#include "game/app/game_info.h"

namespace {

const bool configured = [] {
    khv::game::GameInfo::configure_platform();
    return true;
}();

}  // namespace
