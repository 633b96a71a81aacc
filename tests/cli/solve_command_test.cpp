#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/gameplay/level_solver.h"
#include "game/levels/level_definition.h"
#include "game/levels/level_record.h"
#include "platform/io/files.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

using game::LevelDefinition;
using platform::ErrorCode;

class SolveCommandTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("KHVOSTOBOI_DATA_DIR", (_dir.path() + "/data").c_str(), 1); }
    void TearDown() override { unsetenv("KHVOSTOBOI_DATA_DIR"); }

    std::string record(const LevelDefinition& l, const std::string& name) {
        const std::string path =
            platform::Files::join(_dir.path(), name + std::string(game::LevelRecord::EXTENSION));
        EXPECT_EQ(game::LevelRecord::save(l, path), ErrorCode::SUCCESS);
        return "'" + path + "'";
    }
    static nlohmann::json outcome(const CommandResult& r) {
        EXPECT_EQ(r.exit_code, 0) << r.err;
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_TRUE(j.is_object()) << r.out;
        for (const char* key : {"won", "shots", "stars", "sequence", "random_win_share", "seconds"})
            EXPECT_TRUE(j.contains(key)) << key << " in " << r.out;
        return j;
    }
    // The line without its wall time, the one figure that may change from run to run.
    static nlohmann::json timeless(nlohmann::json j) {
        j.erase("seconds");
        return j;
    }

    TempDir _dir;
};

// One dog on the open ground within reach of a full pull.
LevelDefinition lone_dog(int shots, int par) {
    LevelDefinition l;
    l.shots = shots;
    l.par_shots = par;
    l.dog_positions = {{1200, 595}};
    return l;
}

TEST_F(SolveCommandTest, FindsAOneShotWinThatSimulateRepeatsWhateverTheNumberOfWorkers) {
    const std::string level = record(lone_dog(3, 1), "lone");
    const auto first = outcome(run_khvostoboi("solve " + level + " --jobs 1 --random-plays 6"));
    ASSERT_EQ(first["won"], true);
    EXPECT_EQ(first["shots"], 1);
    EXPECT_EQ(first["stars"], 3);
    ASSERT_EQ(first["sequence"].size(), 1u);
    const double share = first["random_win_share"];
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 1.0);

    std::string shots;
    for (const auto& s : first["sequence"]) shots += " --shot=" + s.get<std::string>();
    const auto replay = nlohmann::json::parse(run_khvostoboi("simulate " + level + shots).out);
    EXPECT_EQ(replay["won"], true);
    EXPECT_EQ(replay["shots_used"], 1);

    // Workers finish in any order; the line must not show it.
    const auto parallel = outcome(run_khvostoboi("solve " + level + " --jobs 3 --random-plays 6"));
    EXPECT_EQ(timeless(parallel), timeless(first));
}

// A dog in a metal barrel outlasts any one cat: the search plays the whole grid of single shots, then
// finds the win in the second stage, and the first of its shots alone does not win.
TEST_F(SolveCommandTest, GoesToASecondShotOnlyWhenNoSingleShotWins) {
    LevelDefinition barrel = lone_dog(3, 1);
    barrel.dog_positions = {{900, 595}};
    barrel.dog_house_materials = {"metal"};
    barrel.dog_house_types = {"barrel"};
    const std::string level = record(barrel, "barrel");
    const auto two = outcome(run_khvostoboi("solve " + level + " --jobs 3 --random-plays 4"));
    ASSERT_EQ(two["won"], true);
    EXPECT_EQ(two["shots"], 2);
    EXPECT_EQ(two["stars"], 2) << "par 1, won with one shot more";
    ASSERT_EQ(two["sequence"].size(), 2u);
    EXPECT_GT(two["plays"].get<size_t>(), game::LevelSolver::candidate_shots("").size());

    const std::string first = " --shot=" + two["sequence"][0].get<std::string>();
    const std::string second = " --shot=" + two["sequence"][1].get<std::string>();
    EXPECT_EQ(nlohmann::json::parse(run_khvostoboi("simulate " + level + first).out)["won"], false);
    const auto both = nlohmann::json::parse(run_khvostoboi("simulate " + level + first + second).out);
    EXPECT_EQ(both["won"], true);
    EXPECT_EQ(both["shots_used"], 2);
    EXPECT_EQ(timeless(outcome(run_khvostoboi("solve " + level + " --jobs 1 --random-plays 4"))),
              timeless(two));
}

TEST_F(SolveCommandTest, ABudgetCutIsTheSameEveryTimeAndReportsNoWin) {
    // Out of reach: a dog behind the slingshot, where no throw goes.
    LevelDefinition far = lone_dog(1, 1);
    far.dog_positions = {{60, 595}};
    const std::string level = record(far, "far");
    const auto none = outcome(run_khvostoboi("solve " + level + " --budget 0 --random-plays 0 --jobs 2"));
    EXPECT_EQ(none["won"], false);
    EXPECT_EQ(none["shots"], 0);
    EXPECT_EQ(none["sequence"].size(), 0u);
    EXPECT_EQ(none["budget_exhausted"], true);
    EXPECT_EQ(none["plays"], 0);
    EXPECT_EQ(none["best_dogs_left"], 1);

    // A budget smaller than one batch of plays is spent by the first batch, however the workers share it.
    const auto cut = outcome(run_khvostoboi("solve " + level + " --budget 0.02 --random-plays 0 --jobs 1"));
    EXPECT_EQ(cut["won"], false);
    EXPECT_EQ(cut["budget_exhausted"], true);
    EXPECT_EQ(cut["plays"], game::LevelSolver::BATCH);
    EXPECT_EQ(
        timeless(outcome(run_khvostoboi("solve " + level + " --budget 0.02 --random-plays 0 --jobs 3"))),
        timeless(cut));
}

TEST_F(SolveCommandTest, RefusesBadArguments) {
    const std::string good = record(lone_dog(1, 1), "good");
    const std::string cases[] = {
        "solve",
        "solve campaign:20",
        "solve '" + _dir.path() + "/missing.json'",
        "solve " + good + " --budget -1",
        "solve " + good + " --budget soon",
        "solve " + good + " --budget nan",
        "solve " + good + " --jobs 0",
        "solve " + good + " --jobs 65",
        "solve " + good + " --cat tiger",
        "solve " + good + " --frobnicate",
    };
    for (const std::string& args : cases) {
        const auto r = run_khvostoboi(args);
        EXPECT_EQ(r.exit_code, 1) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

}  // namespace
}  // namespace khv::testing
