/*
 * Turns two fixed id lists into rosters of heroes and looks heroes up in them. The first call to
 * CATS or DOGS reads that whole roster from content records, in id order, and keeps it in a
 * function static. Lookups scan this vector and hand out references into it, so the vector must
 * not change once built.
 */
#include "game/data/character_catalog.h"

#include <cstdio>
#include <string>

#include "game/data/content_record.h"

namespace khv::game {

namespace {

// A hero record under characters/<folder>/<id>. A missing or bad record still yields an entry with that
// id and the field defaults, so lookups and known ids never depend on the content being intact.
CharacterDefinition load_hero(std::string_view folder, std::string_view id, std::string_view species) {
    CharacterDefinition hero;
    hero.id = std::string(id);
    hero.species = std::string(species);
    const std::string name = "characters/" + std::string(folder) + "/" + std::string(id);
    const auto loaded = ContentRecord::load(name, CharacterDefinition::schema());
    // The loader has already logged the reason, so nothing more is printed here.
    if (!loaded) return hero;
    // A readable record under the wrong name is refused too: one with the id "heavy" stored as
    // cats/wind gives the default hero "wind", which keeps the roster in step with its id list.
    if (loaded->id != id || loaded->species != species) {
        std::fprintf(stderr, "Bad content record %s: not the %s %s\n", name.c_str(), hero.species.c_str(),
                     hero.id.c_str());
        return hero;
    }
    return *loaded;
}

template <size_t N>
std::vector<CharacterDefinition> load_roster(const std::array<std::string_view, N>& ids,
                                             std::string_view folder, std::string_view species) {
    std::vector<CharacterDefinition> roster;
    for (std::string_view id : ids) roster.push_back(load_hero(folder, id, species));
    return roster;
}

const CharacterDefinition& find_in(const std::vector<CharacterDefinition>& roster, std::string_view id) {
    for (const CharacterDefinition& hero : roster) {
        if (hero.id == id) return hero;
    }
    // front() needs a roster with at least one hero; load_roster adds one entry per id, even for a
    // bad record.
    return roster.front();
}

}  // namespace

const std::vector<CharacterDefinition>& CharacterCatalog::CATS() {
    static const std::vector<CharacterDefinition> cats = load_roster(CAT_IDS, "cats", "cat");
    return cats;
}

const std::vector<CharacterDefinition>& CharacterCatalog::DOGS() {
    static const std::vector<CharacterDefinition> dogs = load_roster(DOG_IDS, "dogs", "dog");
    return dogs;
}

const CharacterDefinition& CharacterCatalog::find_cat(std::string_view id) { return find_in(CATS(), id); }

const CharacterDefinition& CharacterCatalog::find_dog(std::string_view id) { return find_in(DOGS(), id); }

}  // namespace khv::game
