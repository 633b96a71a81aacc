/*
 * Loads the house records on first use and answers lookups by id. Each id in IDS yields exactly
 * one entry, a failed record being replaced by defaults, so the list keeps the order of IDS and is
 * never empty.
 */
#include "game/data/dog_house_types.h"

#include <cstdio>
#include <string>

#include "game/data/content_record.h"

namespace khv::game {

namespace {

// The record houses/<id>; a missing or bad one yields the field defaults under that id and label.
DogHouseDefinition load_house(std::string_view id, std::string_view label) {
    DogHouseDefinition house;
    house.id = std::string(id);
    house.display_name = std::string(label);
    const std::string name = "houses/" + std::string(id);
    const auto loaded = ContentRecord::load(name, DogHouseDefinition::schema());
    if (!loaded) return house;
    // get_definition compares the id inside the record, so a record houses/igloo that calls itself
    // "barrel" would leave "igloo" impossible to find.
    if (loaded->id != id || !loaded->is_in_range()) {
        std::fprintf(stderr, "Bad content record %s: wrong id or values out of range\n", name.c_str());
        return house;
    }
    return *loaded;
}

}  // namespace

const std::vector<DogHouseDefinition>& DogHouseTypes::DEFINITIONS() {
    static const std::vector<DogHouseDefinition> definitions = [] {
        std::vector<DogHouseDefinition> list;
        // IDS and LABELS are read with one index, so their orders must match.
        for (size_t i = 0; i < IDS.size(); ++i) list.push_back(load_house(IDS[i], LABELS[i]));
        return list;
    }();
    return definitions;
}

const DogHouseDefinition& DogHouseTypes::get_definition(std::string_view id) {
    for (const DogHouseDefinition& house : DEFINITIONS()) {
        if (house.id == id) return house;
    }
    // The first entry is the one loaded for IDS[0], "classic".
    return DEFINITIONS().front();
}

bool DogHouseTypes::is_known(std::string_view id) {
    for (std::string_view known : IDS) {
        if (known == id) return true;
    }
    return false;
}

}  // namespace khv::game
