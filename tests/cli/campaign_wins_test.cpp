#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/levels/campaign_catalog.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

using game::CampaignCatalog;

// tests/data/campaign_wins.json keeps, for every campaign level, a win with the fewest shots the solver
// found (`khvostoboi solve campaign:N`). Played again through `simulate`, each must still win, with as
// many shots as the level's par and so with three stars: a change to the physics, the actors or a level
// that makes a level unwinnable, or its par unreachable, shows here.
TEST(CampaignWins, EveryLevelIsStillWonByItsStoredShotsAtPar) {
    std::ifstream file(std::string(KHV_TEST_DATA_DIR) + "/campaign_wins.json");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const auto wins = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(wins.is_object());
    EXPECT_EQ(wins.size(), CampaignCatalog::IDS.size()) << "one stored win per level, no more";
    const TempDir folder;
    ScopedEnv data("KHVOSTOBOI_DATA_DIR", folder.path());
    for (size_t i = 0; i < CampaignCatalog::IDS.size(); ++i) {
        const std::string id(CampaignCatalog::IDS[i]);
        SCOPED_TRACE(id);
        ASSERT_TRUE(wins.contains(id) && wins[id].is_array() && !wins[id].empty());
        std::string args = "simulate campaign:" + std::to_string(i);
        for (const auto& shot : wins[id]) args += " --shot=" + shot.get<std::string>();
        const CommandResult r = run_khvostoboi(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r.out;
        EXPECT_EQ(j["won"], true) << args << "\n" << r.out;
        EXPECT_EQ(j["shots_used"], CampaignCatalog::LEVELS()[i].par_shots) << args;
        EXPECT_EQ(j["stars"], 3) << args;
    }
}

}  // namespace
}  // namespace khv::testing
