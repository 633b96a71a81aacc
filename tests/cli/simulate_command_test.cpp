/*
 * Plays levels through the simulate command and checks the JSON it prints. A test builds a level,
 * saves it in one of two file forms, and puts the quoted path and the shots on the command line;
 * campaign levels are named by number instead. The data folder is set through the environment for
 * the length of each test, so the commands it starts must run between SetUp and TearDown.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/levels/level_definition.h"
#include "game/levels/level_exchange.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

using game::LevelDefinition;
using platform::ErrorCode;

class SimulateCommandTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", (_dir.path() + "/data").c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    // A dog on the ground where a full pull back and a little down lands the cat, about a second after
    // the launch (after the dog's spawn grace).
    static LevelDefinition target_level(int shots, int par) {
        LevelDefinition l;
        l.shots = shots;
        l.par_shots = par;
        l.dog_positions = {{1200, 595}};
        return l;
    }
    // Returns the path already in quotes, ready to be joined into a command line. A failed save
    // marks the test as failed but still returns the path.
    std::string record(const LevelDefinition& l, const std::string& name) {
        const std::string path =
            platform::Files::join(_dir.path(), name + std::string(game::LevelRecord::EXTENSION));
        EXPECT_EQ(game::LevelRecord::save(l, path), ErrorCode::SUCCESS);
        return "'" + path + "'";
    }
    // Writes the same kind of level in the exchange form, so that the tests together feed simulate
    // both forms.
    std::string exchange(const LevelDefinition& l, const std::string& name) {
        const std::string path = platform::Files::join(_dir.path(), name + ".khblevel");
        EXPECT_EQ(game::LevelExchange::write_file(l, path), ErrorCode::SUCCESS);
        return "'" + path + "'";
    }
    static nlohmann::json outcome(const CommandResult& r) {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The last argument turns exceptions off: output that is not JSON gives a discarded value,
        // which fails the is_object check and shows the text, instead of throwing.
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_TRUE(j.is_object()) << r.out;
        for (const char* key : {"won", "state", "shots_used", "stars", "dogs_left", "blocks_left", "frames"})
            EXPECT_TRUE(j.contains(key)) << key << " in " << r.out;
        return j;
    }

    TempDir _dir;
};

TEST_F(SimulateCommandTest, PlaysTheRoundOutAndRepeatsItself) {
    const std::string level = record(target_level(2, 1), "target");
    const auto first = run_khvostoboi("simulate " + level + " --shot -95,45");
    const auto j = outcome(first);
    EXPECT_EQ(j["won"], true);
    EXPECT_EQ(j["state"], "WON");
    EXPECT_EQ(j["shots_used"], 1);
    // One shot used at a par of 1 earns all three stars.
    EXPECT_EQ(j["stars"], 3);
    EXPECT_EQ(j["dogs_left"], 0);
    // The whole output is compared, not single fields, so any drift between two runs of the same
    // shots fails here.
    EXPECT_EQ(run_khvostoboi("simulate " + level + " --shot -95,45").out, first.out);
}

TEST_F(SimulateCommandTest, ShotsThatMissLoseAfterTheLastSettles) {
    struct Case {
        std::string shots;
        int used;
        const char* state;
    };
    // A short pull drops the cat beside the slingshot; a pull below the minimum launches nothing.
    const Case cases[] = {
        {"--shot -20,0 --shot -20,0", 2, "LOST"},
        {"--shot -20,0", 1, "READY"},
        {"--shot -5,0", 0, "READY"},
        {"", 0, "READY"},
    };
    const std::string level = exchange(target_level(2, 1), "target");
    // The level allows two shots, so the round is lost only when both are used up. After one miss,
    // or a pull too short to launch, it stays READY, and the command still exits with 0 because a
    // round not won is no error.
    for (const Case& c : cases) {
        const auto j = outcome(run_khvostoboi("simulate " + level + " " + c.shots));
        EXPECT_EQ(j["won"], false) << c.shots;
        EXPECT_EQ(j["state"], c.state) << c.shots;
        EXPECT_EQ(j["shots_used"], c.used) << c.shots;
        EXPECT_EQ(j["stars"], 0);
        EXPECT_EQ(j["dogs_left"], 1);
    }
}

TEST_F(SimulateCommandTest, PlaysCampaignLevelsAndStopsAtTheTimeLimit) {
    const auto j = outcome(run_khvostoboi("simulate campaign:0 --max-seconds 0.5"));
    // Half a second at 60 frames a second is 30 frames. No shot was given, so the round is still
    // READY when the limit ends it.
    EXPECT_EQ(j["frames"], 30);
    EXPECT_EQ(j["state"], "READY");
    EXPECT_EQ(j["blocks_left"], 4);
    EXPECT_EQ(j["dogs_left"], 2);
}

TEST_F(SimulateCommandTest, RefusesBadArgumentsAndInvalidLevels) {
    LevelDefinition broken = target_level(2, 1);
    // One block position with an empty list of sizes makes the level invalid. Saving it still
    // succeeds, so the refusal has to come from simulate when it takes the level in.
    broken.block_positions = {{900, 600}};  // no size for it
    const std::string bad = record(broken, "broken");
    // A sound level, so that in the cases using it the refusal can only come from the option that
    // follows.
    const std::string good = record(target_level(2, 1), "good");
    const std::string cases[] = {
        "simulate",
        "simulate campaign:20",
        "simulate campaign:x",
        "simulate " + bad,
        "simulate '" + _dir.path() + "/missing.json'",
        "simulate " + good + " --shot 10",
        "simulate " + good + " --shot 10,x",
        "simulate " + good + " --shot 10,10@-1",
        "simulate " + good + " --cat tiger",
        "simulate " + good + " --dog wolf",
        "simulate " + good + " --max-seconds 0",
        "simulate " + good + " --frobnicate",
    };
    for (const std::string& args : cases) {
        const auto r = run_khvostoboi(args);
        // Misuse exits with 1 here, not with 2 as it does for the saves and screenshot commands.
        EXPECT_EQ(r.exit_code, 1) << args;
        // Standard output stays empty on refusal, so a program reading the JSON never takes an
        // error text for a result.
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

}  // namespace
}  // namespace khv::testing
