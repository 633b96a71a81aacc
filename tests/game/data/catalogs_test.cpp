/*
 * Checks the built-in tables of heroes, block materials and dog houses against the ids, labels and
 * value ranges that belong to them. The tables run parallel to their id lists, so record i must
 * carry id i. Lookups by id are exact and give a fixed default record for an unknown id, while the
 * is_known functions tell a real match from that default.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/data/block_materials.h"
#include "game/data/character_catalog.h"
#include "game/data/dog_house_types.h"

namespace khv::game {
namespace {

TEST(CharacterCatalog, HoldsTheRostersInOrderWithTheirTexts) {
    // The sizes are asserted first because the loops below index the records by position in the id
    // lists.
    ASSERT_EQ(CharacterCatalog::CATS().size(), CharacterCatalog::CAT_IDS.size());
    ASSERT_EQ(CharacterCatalog::DOGS().size(), CharacterCatalog::DOG_IDS.size());
    // Collects cat and dog names together, so a dog that shares a name with a cat is caught as
    // well.
    std::set<std::string> names;
    for (size_t i = 0; i < CharacterCatalog::CAT_IDS.size(); ++i) {
        const CharacterDefinition& cat = CharacterCatalog::CATS()[i];
        SCOPED_TRACE(cat.id);
        EXPECT_EQ(cat.id, CharacterCatalog::CAT_IDS[i]);
        EXPECT_EQ(cat.species, "cat");
        // A record that failed to load would fall back to the empty default texts.
        EXPECT_FALSE(cat.display_name.empty());
        EXPECT_FALSE(cat.tagline.empty());
        EXPECT_FALSE(cat.description.empty());
        // Looks for the Latin capital letter, not the Cyrillic one that looks the same in the
        // Russian texts.
        EXPECT_NE(cat.ability_hint.find('E'), std::string::npos) << "hints speak of the default key E";
        // Only the zigzag wave works by itself; every other ability has a button caption.
        EXPECT_EQ(cat.ability_action.empty(), cat.id == "zigzag");
        names.insert(cat.display_name);
    }
    for (size_t i = 0; i < CharacterCatalog::DOG_IDS.size(); ++i) {
        const CharacterDefinition& dog = CharacterCatalog::DOGS()[i];
        SCOPED_TRACE(dog.id);
        EXPECT_EQ(dog.id, CharacterCatalog::DOG_IDS[i]);
        EXPECT_EQ(dog.species, "dog");
        EXPECT_FALSE(dog.display_name.empty());
        EXPECT_FALSE(dog.description.empty());
        names.insert(dog.display_name);
    }
    // A set drops duplicates, so two heroes with the same name would leave fewer than 13 entries.
    EXPECT_EQ(names.size(), 13u) << "every hero has a name of its own";
}

// Ties ids to the exact Russian names. Renaming a hero in the catalog makes this fail until the
// expected name here is changed too.
TEST(CharacterCatalog, CatsCarryTheNamesTheCampaignNotesUse) {
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"splitter", "Тройка"}, {"magnet", "Магнит"}, {"frost", "Снежок"},
                 {"ghost", "Тень"},      {"wind", "Ветерок"},  {"heavy", "Валун"}};
    for (const auto& c : cases) EXPECT_EQ(CharacterCatalog::find_cat(c.id).display_name, c.name) << c.id;
}

// Cats and dogs are looked up separately, so each id is tried in both rosters: "ghost" is a cat,
// and asking for a dog of that name gives the default "scout". The match is exact: "Classic" with
// a capital and "scout " with a trailing space are unknown.
TEST(CharacterCatalog, UnknownIdsFallBackToTheFirstHero) {
    const struct {
        const char* id;
        const char* cat;
        const char* dog;
        bool known_cat;
        bool known_dog;
    } cases[] = {
        {"", "classic", "scout", false, false},         {"clasic", "classic", "scout", false, false},
        {"Classic", "classic", "scout", false, false},  {"ghost", "ghost", "scout", true, false},
        {"homing", "homing", "scout", true, false},     {"jumper", "classic", "jumper", false, true},
        {"armored", "classic", "armored", false, true}, {"scout ", "classic", "scout", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CharacterCatalog::find_cat(c.id).id, c.cat);
        EXPECT_EQ(CharacterCatalog::find_dog(c.id).id, c.dog);
        // The returned record alone cannot show a fallback, since "clasic" and "classic" both give
        // the classic cat. The is_known calls make that difference visible.
        EXPECT_EQ(CharacterCatalog::is_known_cat(c.id), c.known_cat);
        EXPECT_EQ(CharacterCatalog::is_known_dog(c.id), c.known_dog);
    }
}

// Case and stray characters matter here as well: "Wood" and "metal" with a line break at its end
// are unknown, and both give wood.
TEST(BlockMaterials, LooksUpMaterialsAndFallsBackToWood) {
    const struct {
        const char* id;
        const char* found;
        bool known;
    } cases[] = {{"wood", "wood", true},   {"glass", "glass", true},  {"stone", "stone", true},
                 {"metal", "metal", true}, {"ice", "wood", false},    {"Wood", "wood", false},
                 {"", "wood", false},      {"metal\n", "wood", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(BlockMaterials::get_definition(c.id).id, c.found);
        EXPECT_EQ(BlockMaterials::is_known(c.id), c.known);
    }
    // Compares addresses, not values: the fallback is the wood record itself and not a copy of it.
    EXPECT_EQ(&BlockMaterials::get_definition("ice"), &BlockMaterials::get_definition("wood"));
}

TEST(BlockMaterials, RecordsMatchTheirLabelsAndGlassIsWeakerThanStone) {
    // The loop indexes the definitions by the positions of the ids, so both lists must have equal
    // length before it starts.
    ASSERT_EQ(BlockMaterials::DEFINITIONS().size(), BlockMaterials::IDS.size());
    for (size_t i = 0; i < BlockMaterials::IDS.size(); ++i) {
        const BlockMaterialDefinition& material = BlockMaterials::DEFINITIONS()[i];
        EXPECT_EQ(material.id, BlockMaterials::IDS[i]);
        EXPECT_EQ(material.display_name, BlockMaterials::LABELS[i]);
        // Hit points from 1 to 10 and friction from 0 to 1 are the limits that the record tests
        // also enforce on material records.
        EXPECT_GE(material.hit_points, 1);
        EXPECT_LE(material.hit_points, 10);
        EXPECT_GE(material.friction, 0.0f);
        EXPECT_LE(material.friction, 1.0f);
        EXPECT_GT(material.mass, 0.0f);
    }
    const BlockMaterialDefinition& glass = BlockMaterials::get_definition("glass");
    const BlockMaterialDefinition& stone = BlockMaterials::get_definition("stone");
    EXPECT_LT(glass.impact_threshold, stone.impact_threshold);
    EXPECT_LE(glass.hit_points, stone.hit_points);
    // Glass may have as many hit points as stone, but its threshold must be lower, and so must the
    // product of the two. Tuning one value alone can therefore break the order between the
    // materials.
    EXPECT_LT(glass.hit_points * glass.impact_threshold, stone.hit_points * stone.impact_threshold);
    // Each material is drawn in its own colours.
    EXPECT_NE(glass.base_color, stone.base_color);
    EXPECT_NE(BlockMaterials::get_definition("metal").base_color,
              BlockMaterials::get_definition("wood").base_color);
}

TEST(DogHouseTypes, HouseSizesAndDogSeatsMatchTheDrawnFrames) {
    // Dog height D and floor height F of each drawn house: the record's size is the outline's extent
    // (height 2F) and the dog sits at (0, D) in the doorway.
    const struct {
        const char* id;
        float half_width;
        float floor;
        float dog;
    } cases[] = {
        {"classic", 70, 62, 37}, {"barrel", 60, 56, 31}, {"igloo", 88, 58, 33}, {"fortress", 82, 78, 53}};
    // The rows above are read with the index of the id list, so they must stand in the same order,
    // and a new house type needs a row of its own.
    ASSERT_EQ(DogHouseTypes::DEFINITIONS().size(), DogHouseTypes::IDS.size());
    for (size_t i = 0; i < DogHouseTypes::IDS.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.id);
        const DogHouseDefinition& house = DogHouseTypes::DEFINITIONS()[i];
        EXPECT_EQ(house.id, c.id);
        EXPECT_EQ(house.display_name, DogHouseTypes::LABELS[i]);
        EXPECT_FALSE(house.description.empty());
        // The outline is symmetric about its centre, so the size is twice the half extents: the
        // classic house gives 2 * 70 by 2 * 62, or 140 by 124, with the dog at (0, 37).
        EXPECT_EQ(house.size, platform::Vec2(2 * c.half_width, 2 * c.floor));
        EXPECT_EQ(house.dog_offset, platform::Vec2(0, c.dog));
        // Extra hit points may be zero, since they are added to a base value, while the mass
        // multiplier must stay above zero, here at 0.1 or more.
        EXPECT_GE(house.extra_hit_points, 0);
        EXPECT_LE(house.extra_hit_points, 10);
        EXPECT_GE(house.mass_multiplier, 0.1f);
        EXPECT_LE(house.mass_multiplier, 10.0f);
    }
    // Pins one full text, which shows that the Russian description arrives unchanged, where the
    // loop only asks that it is not empty.
    EXPECT_EQ(DogHouseTypes::get_definition("classic").description,
              "Конура с двускатной крышей и обычной прочностью.");
}

// An unknown type gives the classic house. "Igloo" with a capital is unknown too, so ids must be
// stored in lower case, exactly as listed.
TEST(DogHouseTypes, UnknownTypesFallBackToClassic) {
    const struct {
        const char* id;
        const char* found;
        bool known;
    } cases[] = {{"classic", "classic", true},   {"barrel", "barrel", true},   {"igloo", "igloo", true},
                 {"fortress", "fortress", true}, {"castle", "classic", false}, {"Igloo", "classic", false},
                 {"", "classic", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DogHouseTypes::get_definition(c.id).id, c.found);
        EXPECT_EQ(DogHouseTypes::is_known(c.id), c.known);
    }
}

}  // namespace
}  // namespace khv::game
