#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game/data/dog_house_definition.h"
#include "platform/text/translation_server.h"

namespace khv::game {

// The four dog-house types, content records loaded once on first use. An unknown id yields "classic".
class DogHouseTypes {
public:
    static constexpr std::array<std::string_view, 4> IDS = {"classic", "barrel", "igloo", "fortress"};
    // Russian source texts, shown through the translation lookup in the editor.
    static constexpr std::array<std::string_view, 4> LABELS = {
        platform::tr_noop("Классическая"), platform::tr_noop("Бочка"), platform::tr_noop("Иглу"),
        platform::tr_noop("Крепость")};

    // The records, in the order of IDS.
    static const std::vector<DogHouseDefinition>& DEFINITIONS();

    // The record whose id equals `id`, else the first ("classic").
    static const DogHouseDefinition& get_definition(std::string_view id);
    // Whether the id is one of IDS (case-sensitive).
    static bool is_known(std::string_view id);
};

}  // namespace khv::game
