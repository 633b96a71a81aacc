#include "game/gameplay/level_solver.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/round_autopilot.h"
#include "game/gameplay/round_playout.h"
#include "game/levels/level_definition.h"

namespace khv::game {
namespace {

// One dog on the open ground within reach of a full pull.
LevelDefinition lone_dog(int shots, int par) {
    LevelDefinition l;
    l.shots = shots;
    l.par_shots = par;
    l.dog_positions = {{1200, 595}};
    return l;
}

// The search plays what it prints: every shot of the grid and of the random plays reads back from its
// text as the very same shot, and cats whose ability works by itself get no ability timings.
TEST(LevelSolver, ShotsReadBackFromTheirTextAndAbilitiesOnlyWhereTheyCanBeTriggered) {
    LevelDefinition level = lone_dog(4, 1);
    level.cat_sequence = {"classic", "zigzag", "bomb", "heavy"};
    std::vector<RoundAutopilot::Shot> all = LevelSolver::candidate_shots("classic");
    for (int i = 0; i < 20; ++i) {
        const auto play = LevelSolver::random_play(level, i);
        EXPECT_EQ(play.size(), 4u);
        all.insert(all.end(), play.begin(), play.end());
    }
    EXPECT_NE(LevelSolver::random_play(level, 0)[0].pull.x, LevelSolver::random_play(level, 1)[0].pull.x);
    for (const auto& shot : all) {
        const std::string text = LevelSolver::format_shot(shot);
        const auto back = RoundAutopilot::parse_shot(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back->pull.x, shot.pull.x) << text;
        EXPECT_EQ(back->pull.y, shot.pull.y) << text;
        EXPECT_EQ(back->ability_after, shot.ability_after) << text;
        EXPECT_LE(std::hypot(shot.pull.x, shot.pull.y), 105.1f) << text;
        EXPECT_GE(std::hypot(shot.pull.x, shot.pull.y), 10.0f) << "shorter pulls launch nothing: " << text;
    }
    const auto plain = LevelSolver::candidate_shots("zigzag");
    ASSERT_FALSE(plain.empty());
    for (const auto& shot : plain)
        EXPECT_FALSE(shot.ability_after.has_value()) << LevelSolver::format_shot(shot);
    EXPECT_GT(LevelSolver::candidate_shots("bomb").size(), plain.size());
}

// Called inside the game's own process, as the editor will ask whether a yard can be won: the win it
// finds (in a forked worker) plays out as the same win in a fresh round of this process.
TEST(LevelSolver, SolvesInTheCallersProcessAndItsWinPlaysOutTheSame) {
    LevelSolver::Options options;
    options.random_plays = 2;
    const LevelSolver::Result found = LevelSolver::solve(lone_dog(2, 1), options);
    ASSERT_TRUE(found.error.empty()) << found.error;
    ASSERT_TRUE(found.won);
    EXPECT_EQ(found.shots, 1);
    EXPECT_EQ(found.stars, 3);
    ASSERT_EQ(found.sequence.size(), 1u);
    const RoundPlayout::Outcome replay = RoundPlayout::play(lone_dog(2, 1), found.sequence);
    EXPECT_TRUE(replay.won());
    EXPECT_EQ(replay.shots_used, 1);
}

}  // namespace
}  // namespace khv::game
