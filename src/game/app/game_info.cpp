#include "game/app/game_info.h"

namespace khv::game {

std::string_view GameInfo::version() { return KHV_VERSION; }

}  // namespace khv::game
