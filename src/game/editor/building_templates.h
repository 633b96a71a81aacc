#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_definition.h"
#include "platform/math/rect2.h"

namespace khv::game {

// The editor's ready-made buildings: the bridge, the tower and the weight trap of the game's content,
// each a level record that holds only the building (its dogs, houses, blocks and weights) laid out around
// x = 820 on the ground, and the rules for dropping one into a draft: it slides sideways to the tapped
// point (never up or down), must fit the object limits and must not cover anything already there.
// Class-level operations only; main thread.
class BuildingTemplates {
public:
    BuildingTemplates() = delete;

    // The x every template is laid out around: the middle of the build area.
    static constexpr float CENTER_X = 820.0f;
    static constexpr int COUNT = 3;
    // The content records of the templates, in palette order.
    static constexpr std::array<std::string_view, COUNT> NAMES = {
        "levels/buildings/bridge", "levels/buildings/tower", "levels/buildings/weight_trap"};
    // One line of advice per template (Russian source texts, shown through tr()).
    static const std::array<std::string_view, COUNT>& HINTS();

    // The templates, read from the content once; a record that cannot be read gives an empty building.
    static const std::vector<LevelDefinition>& LEVELS();
    // The template's title, translated.
    static std::string title(int index);

    // The extent (world px) of all the level's objects, as the layout review boxes them; an empty
    // rectangle when it has none.
    static platform::Rect2 bounds_for(const LevelDefinition& level);
    // A new copy of template `index` moved sideways so that its middle is at `point`.x, kept inside the
    // build area. An index out of range gives an empty level.
    static LevelDefinition at_position(int index, platform::Vec2 point);
    // Empty when `building` may be added to `draft`, else the message to show (a Russian source text).
    static std::string placement_error(const LevelDefinition& draft, const LevelDefinition& building);
    // Appends the building's dogs, houses, blocks and weights to the draft; both get their materials
    // normalised, and an explicit dog-kind list of the draft stays parallel to its dogs.
    static void append_to(LevelDefinition& draft, const LevelDefinition& building);
};

}  // namespace khv::game
