/*
 * Checks how a player's level results turn into rewards: lookup by id, progress as a
 * done-of-needed pair, and the granting itself. The tests mostly fill a PlayerProfile's results by
 * hand, then ask RewardCatalog for progress or call synchronize, which appends newly earned ids to
 * profile.rewards and returns just those. The last two tests also use the profile's own record
 * calls, after which the rewards are there without a separate synchronize. Reward lists are
 * compared element by element, so their order matters throughout.
 */
#include "game/levels/reward_catalog.h"

#include <gtest/gtest.h>

#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"

namespace khv::game {
namespace {

using Strings = std::vector<std::string>;

// The inner braces hold stars first, then shots: {3, 0} is three stars in zero shots. Ids are
// stored as given, so a record can also be made under an id that is no campaign level, such as
// "bonus".
PlayerProfile with_results(std::initializer_list<std::pair<const char*, LevelResult>> results) {
    PlayerProfile profile("");
    for (const auto& [id, result] : results) profile.results[id] = result;
    return profile;
}

int index_of(std::string_view id) {
    const int index = RewardCatalog::index_of(id);
    // This check is not fatal: a misspelt id is named in the log and its -1 still goes on to the
    // caller.
    EXPECT_GE(index, 0) << id;
    return index;
}

TEST(RewardCatalog, ChapterRewardsMatchTheChapters) {
    for (size_t i = 0; i < RewardCatalog::IDS.size(); ++i) {
        const int chapter = RewardCatalog::chapter_of(static_cast<int>(i));
        // Rewards not tied to a chapter give a negative number and must be skipped before the cast
        // to size_t below, which would turn it into a huge index.
        if (chapter < 0) continue;
        EXPECT_EQ(RewardCatalog::IDS[i], "chapter_" + std::to_string(chapter));
        EXPECT_EQ(RewardCatalog::TITLES[i], CampaignCatalog::CHAPTER_TITLES[static_cast<size_t>(chapter)]);
    }
    EXPECT_EQ(RewardCatalog::chapter_of(index_of("yard_author")), -1);
    // Lookup is case-sensitive, and -1 means there is no such id.
    EXPECT_EQ(RewardCatalog::index_of("Yard_author"), -1);
}

TEST(RewardCatalog, MeasuresProgress) {
    // Three levels of chapter 3 (falling_gallery, double_drop, weight_cascade).
    const PlayerProfile profile = with_results({{"first_throw", {1, 1}},
                                                {"air_trick", {3, 0}},
                                                {"falling_gallery", {2, 4}},
                                                {"double_drop", {3, 2}},
                                                {"bonus", {3, 1}}});
    // The stars add up to 1 + 3 + 2 + 3 = 9, because the three under "bonus" belong to no campaign
    // level. Likewise four levels count as won, and two of them, air_trick and double_drop, as
    // perfect.
    const struct {
        const char* id;
        RewardProgress progress;
    } cases[] = {
        {"first_win", {1, 1}},          {"three_stars", {1, 1}},       {"one_shot", {1, 1}},
        {"star_collector", {9, 12}},    {"chapter_0", {2, 2}},         {"chapter_1", {0, 2}},
        {"chapter_3", {2, 3}},          {"chapter_4", {0, 3}},         {"chapter_7", {0, 2}},
        {"campaign_complete", {4, 20}}, {"perfect_campaign", {2, 20}}, {"yard_author", {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewardCatalog::progress(index_of(c.id), profile), c.progress) << c.id;
    // Valid indexes run from 0 to 14. Just outside either end the answer is 0 of 1.
    EXPECT_EQ(RewardCatalog::progress(-1, profile), (RewardProgress{0, 1}));
    EXPECT_EQ(RewardCatalog::progress(15, profile), (RewardProgress{0, 1}));
}

TEST(RewardCatalog, StarCollectorProgressStopsAtTwelve) {
    PlayerProfile profile("");
    // Twenty levels at three stars make 60, yet star_collector reports no more than its goal.
    for (std::string_view id : CampaignCatalog::IDS) profile.results[std::string(id)] = {3, 3};
    EXPECT_EQ(RewardCatalog::progress(index_of("star_collector"), profile), (RewardProgress{12, 12}));
    EXPECT_EQ(RewardCatalog::progress(index_of("perfect_campaign"), profile), (RewardProgress{20, 20}));
}

TEST(RewardCatalog, SynchronizeGrantsWhatTheResultsEarn) {
    // Several cases sit right at a limit: zero shots do not count as one shot, two of three levels
    // leave a chapter unearned, and six levels with two stars each make exactly 12.
    const struct {
        const char* name;
        PlayerProfile profile;
        Strings granted;
    } cases[] = {
        {"one star in one shot", with_results({{"first_throw", {1, 1}}}), {"first_win", "one_shot"}},
        {"three stars in zero shots", with_results({{"first_throw", {3, 0}}}), {"first_win", "three_stars"}},
        {"both levels of chapter 0",
         with_results({{"first_throw", {1, 3}}, {"air_trick", {1, 2}}}),
         {"first_win", "chapter_0"}},
        {"two of three levels of chapter 3",
         with_results({{"falling_gallery", {2, 3}}, {"double_drop", {2, 3}}}),
         {"first_win"}},
        {"all of chapter 3",
         with_results({{"falling_gallery", {2, 3}}, {"double_drop", {2, 3}}, {"weight_cascade", {2, 3}}}),
         {"first_win", "chapter_3"}},
        {"all of chapter 7",
         with_results({{"three_shelters", {2, 3}}, {"last_outpost", {2, 3}}}),
         {"first_win", "chapter_7"}},
        {"twelve stars spread out",
         with_results({{"first_throw", {2, 2}},
                       {"glass_bridge", {2, 2}},
                       {"last_fort", {2, 2}},
                       {"open_passage", {2, 2}},
                       {"stone_gate", {2, 2}},
                       {"ice_roofs", {2, 2}}}),
         {"first_win", "star_collector"}},
        {"records under other ids", with_results({{"bonus", {3, 1}}}), {}},
        {"nothing won", with_results({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // synchronize changes the profile it is given, so each case works on a copy of its const
        // entry.
        PlayerProfile profile = c.profile;
        EXPECT_EQ(RewardCatalog::synchronize(profile), c.granted);
        EXPECT_EQ(profile.rewards, c.granted);
        EXPECT_EQ(RewardCatalog::synchronize(profile), Strings{}) << "a second call grants nothing";
    }
}

TEST(RewardCatalog, SynchronizeAppendsInCatalogOrderAndNeverTakesBack) {
    PlayerProfile profile("");
    for (std::string_view id : CampaignCatalog::IDS) profile.results[std::string(id)] = {3, 1};
    // One reward is already held and one id is unknown to the catalog. Both must keep their
    // places, which leaves 13 of the 15 rewards to grant: all but chapter_7 and yard_author.
    profile.rewards = {"chapter_7", "nonsense_kept_as_is"};
    const Strings granted = RewardCatalog::synchronize(profile);
    // Catalog order is not plain chapter order: chapters 4 to 6 come after the two campaign
    // rewards.
    EXPECT_EQ(granted, (Strings{"first_win", "three_stars", "one_shot", "star_collector", "chapter_0",
                                "chapter_1", "chapter_2", "chapter_3", "campaign_complete",
                                "perfect_campaign", "chapter_4", "chapter_5", "chapter_6"}));
    EXPECT_EQ(profile.rewards.front(), "chapter_7");
    EXPECT_EQ(profile.rewards.size(), 2 + granted.size());

    profile.results.clear();
    EXPECT_EQ(RewardCatalog::synchronize(profile), Strings{});
    EXPECT_EQ(profile.rewards.size(), 2 + granted.size()) << "rewards are never taken back";
}

TEST(RewardCatalog, OnlyTheEditorGrantsTheAuthorReward) {
    PlayerProfile profile("");
    for (std::string_view id : CampaignCatalog::IDS) profile.results[std::string(id)] = {3, 1};
    RewardCatalog::synchronize(profile);
    EXPECT_FALSE(profile.has_reward("yard_author"));
    EXPECT_EQ(RewardCatalog::progress(index_of("yard_author"), profile), (RewardProgress{0, 1}));
    // Winning in the editor is what moves this reward from 0 of 1 to 1 of 1; the full set of level
    // results above left it untouched.
    ASSERT_EQ(profile.record_editor_win(), platform::ErrorCode::SUCCESS);
    EXPECT_EQ(RewardCatalog::progress(index_of("yard_author"), profile), (RewardProgress{1, 1}));
    EXPECT_EQ(profile.rewards.back(), "yard_author");
}

TEST(RewardCatalog, RecordWinGrantsNewRewardsAfterTheOldOnes) {
    PlayerProfile profile("");
    ASSERT_EQ(profile.record_editor_win(), platform::ErrorCode::SUCCESS);
    // record_win takes shots before stars, the reverse of LevelResult: the next call records four
    // shots and three stars.
    ASSERT_EQ(profile.record_win("first_throw", 1, 1), platform::ErrorCode::SUCCESS);
    ASSERT_EQ(profile.record_win("air_trick", 4, 3), platform::ErrorCode::SUCCESS);
    // three_stars follows one_shot here, against catalog order, because each call appends its own
    // grants: the first win adds first_win and one_shot, the second three_stars and chapter_0.
    EXPECT_EQ(profile.rewards, (Strings{"yard_author", "first_win", "one_shot", "three_stars", "chapter_0"}));
}

}  // namespace
}  // namespace khv::game
