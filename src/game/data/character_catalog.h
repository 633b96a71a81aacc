#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game/data/character_definition.h"

namespace khv::game {

// The heroes: ten cats and three dogs, content records loaded once on first use and never changed.
// Lookups never fail: an unknown id yields the roster's first hero.
class CharacterCatalog {
public:
    // The order of every cat picker and of the roster.
    static constexpr std::array<std::string_view, 10> CAT_IDS = {
        "classic", "bomb", "zigzag", "splitter", "heavy", "wind", "magnet", "frost", "ghost", "homing"};
    static constexpr std::array<std::string_view, 3> DOG_IDS = {"scout", "armored", "jumper"};

    // The records, in the order of CAT_IDS and DOG_IDS.
    static const std::vector<CharacterDefinition>& CATS();
    static const std::vector<CharacterDefinition>& DOGS();

    // The cat with this id, else the first cat ("classic").
    static const CharacterDefinition& find_cat(std::string_view id);
    // The dog with this id, else the first dog ("scout").
    static const CharacterDefinition& find_dog(std::string_view id);
    // Whether the record found for the id has that very id (ids are case-sensitive).
    static bool is_known_cat(std::string_view id) { return find_cat(id).id == id; }
    static bool is_known_dog(std::string_view id) { return find_dog(id).id == id; }
};

}  // namespace khv::game
