/*
 * Checks the campaign levels that the catalog loads, as opposed to the rules for levels in
 * general. One test walks all the records and asks that each is valid, winnable for stars and
 * titled differently from the rest; the other compares each level with a table row of the things
 * it must contain. Both rely on LEVELS() and IDS running in the same order, so one index serves
 * for the record, its id and its table row.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/levels/campaign_catalog.h"
#include "game/levels/level_definition.h"

namespace khv::game {
namespace {

bool holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST(CampaignLevels, EveryRecordIsAValidLevelWithStars) {
    ASSERT_EQ(CampaignCatalog::LEVELS().size(), CampaignCatalog::IDS.size());
    // A set drops duplicates, so two levels with the same title leave it smaller than the id list
    // and fail the last check.
    std::set<std::string> titles;
    for (size_t i = 0; i < CampaignCatalog::LEVELS().size(); ++i) {
        // The size check above is an ASSERT because the ids and records are matched by index from
        // here on.
        const LevelDefinition& level = CampaignCatalog::LEVELS()[i];
        SCOPED_TRACE(CampaignCatalog::record_name(static_cast<int>(i)));
        EXPECT_TRUE(level.is_valid()) << level.validity_problem();
        EXPECT_GE(level.par_shots, 1) << "a win must earn stars, or the next level never opens";
        EXPECT_LE(level.par_shots, level.shots);
        // An empty cat order would pass the general validity rules, but a campaign level has to
        // name a cat for each shot.
        EXPECT_EQ(level.cat_sequence.size(), static_cast<size_t>(level.shots));
        EXPECT_FALSE(level.is_author_completed());
        titles.insert(level.title);
    }
    EXPECT_EQ(titles.size(), CampaignCatalog::IDS.size()) << "every level has a title of its own";
}

// What each level's note asks of the player is there to be done: the cat the note names is in the
// cat order, and the dogs, weights, materials and houses it speaks of stand in the yard.
TEST(CampaignLevels, EachLevelHoldsWhatItsNoteSpeaksOf) {
    // An empty list or a zero asks nothing of that field, so a row names just what matters. The
    // tutorial is the exception: it is compared exactly, and an empty string means the level must
    // have none.
    const struct {
        const char* id;
        std::vector<std::string> cats;
        std::vector<std::string> dogs;
        size_t min_weights;
        std::vector<std::string> materials;  // of blocks or houses
        std::vector<std::string> houses;
        const char* tutorial;
    } cases[] = {
        {"first_throw", {}, {}, 0, {"wood"}, {}, "aim"},
        {"air_trick", {"splitter"}, {}, 0, {}, {}, "ability"},
        {"little_shelter", {}, {}, 0, {"stone"}, {"classic"}, "shelter"},
        {"glass_bridge", {"magnet"}, {}, 0, {"glass", "wood"}, {}, ""},
        {"restless_yard", {"frost"}, {"jumper"}, 0, {}, {}, ""},
        {"last_fort", {}, {"armored"}, 0, {}, {"barrel", "igloo", "fortress"}, ""},
        {"falling_gallery", {}, {}, 1, {}, {}, ""},
        {"double_drop", {"classic"}, {}, 2, {}, {"classic"}, ""},
        {"weight_cascade", {}, {}, 2, {}, {}, ""},
        {"open_passage", {"ghost"}, {}, 0, {}, {}, ""},
        {"wind_stairs", {"wind"}, {}, 0, {}, {}, ""},
        {"glass_garden", {"splitter"}, {}, 0, {"glass"}, {}, ""},
        {"stone_gate", {"heavy"}, {}, 0, {"glass", "stone"}, {}, ""},
        {"magnetic_roof", {"magnet"}, {}, 0, {"metal", "wood"}, {}, ""},
        {"high_watch", {}, {}, 0, {}, {}, ""},
        {"frozen_patrol", {"frost"}, {"jumper"}, 0, {}, {}, ""},
        {"shield_line", {"bomb"}, {"armored"}, 0, {}, {}, ""},
        {"ice_roofs", {}, {}, 0, {"glass"}, {}, ""},
        {"three_shelters", {}, {}, 0, {}, {"barrel", "igloo"}, ""},
        {"last_outpost", {}, {"armored", "jumper"}, 0, {}, {}, ""},
    };
    ASSERT_EQ(std::size(cases), CampaignCatalog::IDS.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Rows are matched by position, so a level moved or inserted in the catalog needs the same
        // change here. The test stops at the first mismatch, as later rows would be compared with
        // the wrong levels.
        ASSERT_EQ(CampaignCatalog::IDS[i], c.id);
        SCOPED_TRACE(c.id);
        // A copy is taken because normalizing writes to the level. It fills empty lists with their
        // defaults, so a level that leaves out its block materials is still found to hold wood,
        // and a house without a stated type counts as classic.
        LevelDefinition level = CampaignCatalog::LEVELS()[i];
        level.normalize_materials();
        for (const std::string& cat : c.cats) EXPECT_TRUE(holds(level.cat_sequence, cat)) << cat;
        for (const std::string& dog : c.dogs) EXPECT_TRUE(holds(level.dog_kinds, dog)) << dog;
        EXPECT_GE(level.weight_positions.size(), c.min_weights);
        // Blocks and houses are searched as one list, so a material passes whichever of the two is
        // made of it.
        std::vector<std::string> materials = level.block_materials;
        materials.insert(materials.end(), level.dog_house_materials.begin(), level.dog_house_materials.end());
        for (const std::string& material : c.materials) EXPECT_TRUE(holds(materials, material)) << material;
        for (const std::string& house : c.houses) EXPECT_TRUE(holds(level.dog_house_types, house)) << house;
        EXPECT_EQ(level.tutorial, c.tutorial);
    }
}

}  // namespace
}  // namespace khv::game
