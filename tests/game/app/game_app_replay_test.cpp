/*
 * Wins the first campaign level with an autopilot, presses the replay button and checks that the
 * replay ends on the same result panel without recording anything. The panel's texts, the
 * completed step and a snapshot of the data folder are taken before the replay and compared after
 * it. The first test also cuts a replay short and opens the next level; the second starts from a
 * win whose save failed.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/game_app_fixture.h"
#include "game/audio/world_audio.h"
#include "game/gameplay/round_autopilot.h"
#include "game/levels/campaign_catalog.h"
#include "game/ui/game_hud.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace khv::game {
namespace {

// Every file of the data folder with its bytes and its time of writing.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files_of(
    const std::string& dir) {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The time of writing stands next to the bytes, so a file written again with the same
        // content still makes two snapshots differ.
        out[entry.path().string()] = {std::string(std::istreambuf_iterator<char>(in), {}),
                                      std::filesystem::last_write_time(entry.path())};
    }
    return out;
}

TEST_F(GameAppTest, AReplayOfACampaignWinPlaysItAgainAndWritesNothing) {
    start(profile_file(), [](GameApp& a) { a.initial_campaign_level = 0; });
    GameRound* won = round();
    // Kept as an id, because the replay opens a new round and a freed round's address can be used
    // again.
    const platform::ObjectId won_id = won->instance_id();
    auto* pilot = app->add_child(std::make_unique<RoundAutopilot>(
        won, std::vector<RoundAutopilot::Shot>{{{-100.0f, 45.0f}, std::nullopt}}));
    // The bound of 1200 frames keeps the test from hanging if the pilot does not finish; the state
    // check after the loop then gives the verdict.
    for (int frame = 0; frame < 1200 && !pilot->finished(); ++frame) frames(1);
    ASSERT_EQ(won->state(), RoundState::WON);
    frames(30);
    const std::string title = app->hud()->title_label()->text();
    const std::string detail = app->hud()->detail_label()->text();
    ASSERT_TRUE(app->hud()->reward_label()->is_visible()) << "the first win earns rewards";
    const std::string rewards = app->hud()->reward_label()->text();
    const int64_t completed = won->completed_step();
    // A copy, since the shell's own profile is the one a replay might change.
    const PlayerProfile before = *app->profile();
    const auto stored = files_of(folder.path());
    ASSERT_TRUE(stored.count(profile_file())) << "the win was written";

    ASSERT_TRUE(app->hud()->replay_button()->is_visible());
    app->hud()->replay_button()->press();
    frames(1);
    GameRound* again = round();
    ASSERT_NE(again->instance_id(), won_id) << "a fresh round replays";
    ASSERT_TRUE(again->is_replaying());
    EXPECT_EQ(app->campaign_index, 0);
    EXPECT_FALSE(app->hud()->overlay()->is_visible()) << "the yard shows while it replays";
    EXPECT_EQ(app->hud()->hint_label()->text(), "Повтор последнего броска");
    for (int frame = 0; frame < 2000 && again->is_replaying(); ++frame) frames(1);
    ASSERT_FALSE(again->is_replaying());

    EXPECT_EQ(again->state(), RoundState::WON);
    EXPECT_EQ(again->completed_step(), completed);
    EXPECT_EQ(again->dogs_left(), 0);
    GameHUD* hud = app->hud();
    EXPECT_TRUE(hud->overlay()->is_visible()) << "back on the result panel";
    EXPECT_EQ(hud->title_label()->text(), title);
    EXPECT_EQ(hud->detail_label()->text(), detail);
    EXPECT_TRUE(hud->next_button()->is_visible());
    EXPECT_TRUE(hud->reward_label()->is_visible()) << "the panel shows the rewards of the win again";
    EXPECT_EQ(hud->reward_label()->text(), rewards);
    // The world audio belongs to the round on show, so this asks about the replay and not about
    // the win before it.
    EXPECT_FALSE(app->world_audio()->victory_played()) << "no victory is reported";
    EXPECT_EQ(files_of(folder.path()), stored) << "not a byte of the data folder changed";
    EXPECT_EQ(app->profile()->results, before.results);
    EXPECT_EQ(app->profile()->rewards, before.rewards);

    // The back request while a replay plays runs it on to its panel instead of leaving the round.
    hud->replay_button()->press();
    // The first frame switches to the replaying round, the second lets it run, so back meets a
    // replay under way.
    frames(2);
    GameRound* skipped = round();
    ASSERT_TRUE(skipped->is_replaying());
    back();
    // At most 30 frames, where the replay above was given 2000: the low bound is what shows that
    // back hurried it on.
    for (int frame = 0; frame < 30 && skipped->is_replaying(); ++frame) frames(1);
    EXPECT_FALSE(skipped->is_replaying());
    EXPECT_EQ(round(), skipped);
    EXPECT_EQ(skipped->completed_step(), completed);
    hud = app->hud();
    EXPECT_TRUE(hud->overlay()->is_visible());
    EXPECT_EQ(hud->reward_label()->text(), rewards);
    EXPECT_EQ(files_of(folder.path()), stored);

    // The next level still opens from the panel the replay came back to.
    hud->next_button()->press();
    frames(1);
    EXPECT_EQ(app->campaign_index, 1);
    EXPECT_EQ(round()->level.title, CampaignCatalog::LEVELS()[1].title);
}

TEST_F(GameAppTest, AReplayOfAWinThatCouldNotBeSavedComesBackWithTheSaveWarning) {
    // A plain file stands where the profile's folder would be, so nothing can be written below it.
    std::ofstream(folder / "not_a_folder") << "x";
    start(folder / "not_a_folder/profile.json", [](GameApp& a) { a.initial_campaign_level = 0; });
    auto* pilot = app->add_child(std::make_unique<RoundAutopilot>(
        round(), std::vector<RoundAutopilot::Shot>{{{-100.0f, 45.0f}, std::nullopt}}));
    for (int frame = 0; frame < 1200 && !pilot->finished(); ++frame) frames(1);
    ASSERT_EQ(round()->state(), RoundState::WON);
    const std::string detail = app->hud()->detail_label()->text();
    ASSERT_NE(detail.find(SAVE_WARNING), std::string::npos);

    app->hud()->replay_button()->press();
    frames(1);
    ASSERT_TRUE(round()->is_replaying());
    for (int frame = 0; frame < 2000 && round()->is_replaying(); ++frame) frames(1);
    // Compared as a whole, since a search for the warning would also pass if it had been added
    // twice.
    EXPECT_EQ(app->hud()->detail_label()->text(), detail) << "the warning once, as before";
}

}  // namespace
}  // namespace khv::game
