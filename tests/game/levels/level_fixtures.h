#pragma once

#include <string>

#include "game/levels/level_definition.h"

namespace khv::testing {

// A small valid level: two dogs (the second in a stone igloo), two blocks, one weight, four shots.
inline game::LevelDefinition small_level() {
    game::LevelDefinition level;
    level.title = "Тестовый двор";
    level.biome = "mountain";
    level.shots = 4;
    level.par_shots = 2;
    level.dog_positions = {{900.0f, 595.0f}, {1010.5f, 583.25f}};
    level.block_positions = {{880.0f, 560.0f}, {0.1f, -3.75f}};
    level.block_sizes = {{24.0f, 120.0f}, {160.0f, 22.5f}};
    level.weight_positions = {{960.0f, 300.0f}};
    level.block_materials = {"wood", "glass"};
    level.dog_house_materials = {"", "stone"};
    level.dog_house_types = {"", "igloo"};
    level.dog_kinds = {"scout", "jumper"};
    return level;
}

// `count` copies of one point, for the size limits.
inline std::vector<platform::Vec2> points(size_t count, platform::Vec2 p = {700.0f, 500.0f}) {
    return std::vector<platform::Vec2>(count, p);
}

}  // namespace khv::testing
