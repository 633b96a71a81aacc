#pragma once

#include <optional>
#include <string>

#include "game/levels/level_definition.h"

namespace khv::cli {

// The level a command names: "campaign:N" (0-based), an exchange file (.khblevel) or a level record
// file. Nothing, with the reason in `problem`, when it cannot be read; the level may still be invalid.
std::optional<game::LevelDefinition> load_level_argument(const std::string& source, std::string& problem);

}  // namespace khv::cli
