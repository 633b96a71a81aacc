/*
 * Checks the catalog's static lookups with fixed indices and ids: the chapter a level falls in,
 * the name of its record, whether a profile opens it and how many stars a profile holds. Profiles
 * are built in memory by filling their results map, keyed by level id, and are then passed to the
 * catalog, so the unlock and star rules are tested through that map alone.
 */
#include "game/levels/campaign_catalog.h"

#include <gtest/gtest.h>

#include "game/levels/player_profile.h"

namespace khv::game {
namespace {

PlayerProfile with_stars(std::initializer_list<std::pair<const char*, int>> stars) {
    PlayerProfile profile("");
    for (const auto& [id, count] : stars) profile.results[id] = {count, 1};
    return profile;
}

TEST(CampaignCatalog, ChaptersCoverTheLevelsInOrder) {
    EXPECT_EQ(CampaignCatalog::CHAPTER_STARTS.front(), 0);
    EXPECT_EQ(CampaignCatalog::CHAPTER_STARTS.back(), static_cast<int>(CampaignCatalog::IDS.size()));
    EXPECT_EQ(CampaignCatalog::CHAPTER_STARTS.size(), CampaignCatalog::CHAPTER_TITLES.size() + 1);
    // An index outside the campaign is clamped, not refused: -1 gives chapter 0, while 20 and 35,
    // past the last level at 19, give chapter 7. Other rows sit on both sides of a boundary, such
    // as 5 in chapter 2 and 6 in chapter 3.
    const struct {
        int index;
        int chapter;
    } cases[] = {{-1, 0}, {0, 0},  {1, 0},  {2, 1},  {5, 2},  {6, 3},  {7, 3},  {8, 3},
                 {9, 4},  {14, 5}, {15, 6}, {17, 6}, {18, 7}, {19, 7}, {20, 7}, {35, 7}};
    for (const auto& c : cases) EXPECT_EQ(CampaignCatalog::chapter_for_level(c.index), c.chapter) << c.index;
}

TEST(CampaignCatalog, NamesRecordsByNumberAndId) {
    EXPECT_EQ(CampaignCatalog::record_name(0), "01_first_throw");
    EXPECT_EQ(CampaignCatalog::record_name(9), "10_open_passage");
    EXPECT_EQ(CampaignCatalog::record_name(19), "20_last_outpost");
    EXPECT_EQ(CampaignCatalog::record_name(20), "");
    EXPECT_EQ(CampaignCatalog::record_name(-1), "");
}

TEST(CampaignCatalog, OpensLevelsOneAfterAnother) {
    const struct {
        const char* name;
        PlayerProfile profile;
        std::vector<int> open;
        std::vector<int> closed;
    } cases[] = {
        {"empty profile", with_stars({}), {0}, {-1, 1, 2, 19, 20}},
        {"only the second level won", with_stars({{"air_trick", 2}}), {0, 2}, {1, 3, 20}},
        {"first level won", with_stars({{"first_throw", 1}}), {0, 1}, {2}},
        {"a chapter boundary adds nothing",
         with_stars({{"first_throw", 1}, {"air_trick", 1}}),
         {0, 1, 2},
         {3}},
        {"last level won", with_stars({{"three_shelters", 3}, {"last_outpost", 3}}), {0, 19}, {1, 18, 20}},
        {"a record under another id", with_stars({{"first_throw_old", 3}}), {0}, {1}},
    };
    // A level opens through the win before it, not through its own record. With only air_trick
    // (index 1) won, level 2 is open and level 1 stays closed; level 0 needs no win.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int index : c.open) EXPECT_TRUE(CampaignCatalog::is_unlocked(index, c.profile)) << index;
        for (int index : c.closed) EXPECT_FALSE(CampaignCatalog::is_unlocked(index, c.profile)) << index;
    }
}

TEST(CampaignCatalog, CountsOnlyCampaignStars) {
    PlayerProfile profile("");
    EXPECT_EQ(CampaignCatalog::total_stars(profile), 0);
    for (std::string_view id : CampaignCatalog::IDS) profile.results[std::string(id)] = {3, 2};
    // Neither id is in the catalog, since ids match by exact case, so these six stars must not be
    // counted.
    profile.results["bonus_yard"] = {3, 1};
    profile.results["First_Throw"] = {3, 1};
    EXPECT_EQ(CampaignCatalog::total_stars(profile), 60);
    // Twenty levels at 3 stars make 60. Erasing glass_garden takes off 3 and lowering ice_roofs
    // from 3 to 1 takes off 2, which leaves 55.
    profile.results.erase("glass_garden");
    profile.results["ice_roofs"] = {1, 9};
    EXPECT_EQ(CampaignCatalog::total_stars(profile), 55);
}

}  // namespace
}  // namespace khv::game
