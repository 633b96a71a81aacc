#include "game/gameplay/level_solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <tuple>

#include "game/data/character_catalog.h"
#include "game/gameplay/play_pool.h"

namespace khv::game {

namespace {

using Shot = LevelSolver::Shot;
using Outcome = RoundPlayout::Outcome;

// The grid: full pulls first, each angle from low to high (degrees above the horizon of the throw), each
// pull first without the ability and then with it at a few moments of the flight.
constexpr double PULLS[] = {105.0, 90.0, 75.0, 60.0};
constexpr double LOWEST_ANGLE = -10.0, HIGHEST_ANGLE = 70.0, ANGLE_STEP = 4.0;
constexpr double ABILITY_TIMES[] = {0.4, 0.7, 1.0};

// A shot as the command line would give it, so that the search plays exactly what it prints.
Shot shot_of(double angle_degrees, double pull, std::optional<double> ability_after) {
    const double a = angle_degrees * std::numbers::pi / 180.0;
    Shot shot;
    shot.pull = {static_cast<float>(-pull * std::cos(a)), static_cast<float>(pull * std::sin(a))};
    shot.ability_after = ability_after;
    return *RoundAutopilot::parse_shot(LevelSolver::format_shot(shot));
}

std::string cat_for_shot(const LevelDefinition& level, int index, const RoundPlayout::Options& options) {
    if (index < static_cast<int>(level.cat_sequence.size()))
        return level.cat_sequence[static_cast<size_t>(index)];
    return options.cat.value_or("");
}

// SplitMix64: a generator whose every output is written down here, so the random plays are the same on
// every standard library.
struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
    }
};

// Lower is closer to a win: dogs left first, then the cover that still stands.
std::tuple<int, int, int, int> rank_of(const Outcome& o) {
    return {o.dogs_left, o.shields_up, o.house_hits_left, o.block_hits_left};
}

}  // namespace

std::string LevelSolver::format_shot(const Shot& shot) {
    char text[96];
    if (shot.ability_after)
        std::snprintf(text, sizeof text, "%.1f,%.1f@%.2f", shot.pull.x, shot.pull.y, *shot.ability_after);
    else
        std::snprintf(text, sizeof text, "%.1f,%.1f", shot.pull.x, shot.pull.y);
    return text;
}

std::vector<Shot> LevelSolver::candidate_shots(const std::string& cat) {
    const bool has_ability = cat.empty() || !CharacterCatalog::find_cat(cat).ability_action.empty();
    std::vector<Shot> shots;
    for (const double pull : PULLS) {
        for (double angle = LOWEST_ANGLE; angle <= HIGHEST_ANGLE + 1e-9; angle += ANGLE_STEP) {
            shots.push_back(shot_of(angle, pull, std::nullopt));
            if (has_ability)
                for (const double t : ABILITY_TIMES) shots.push_back(shot_of(angle, pull, t));
        }
    }
    return shots;
}

std::vector<Shot> LevelSolver::random_play(const LevelDefinition& level, int index) {
    SplitMix random{0x6b68766f73746f62ull ^ (static_cast<uint64_t>(index) * 0x100000001b3ull)};
    std::vector<Shot> shots;
    for (int i = 0; i < level.shots; ++i) {
        // Throws toward the yard: from flat to steep, never feeble.
        const double angle = random.uniform(-5.0, 55.0);
        const double pull = random.uniform(65.0, 105.0);
        // Most throws use the ability, somewhere in the first second and a bit.
        const double use = random.uniform(0.0, 1.0);
        const double t = random.uniform(0.3, 1.3);
        shots.push_back(shot_of(
            angle, pull, use < 0.6 ? std::optional<double>(std::round(t * 100.0) / 100.0) : std::nullopt));
    }
    return shots;
}

LevelSolver::Result LevelSolver::solve(const LevelDefinition& level, const Options& options) {
    Result result;
    result.best_dogs_left = static_cast<int>(level.dog_positions.size());
    const double allowance = std::max(0.0, options.budget_seconds) * ROUND_SECONDS_PER_BUDGET_SECOND;
    Outcome closest;
    {
        PlayPool pool(level, options.round, options.jobs);
        std::vector<std::vector<Shot>> beam = {{}};
        for (int stage = 1; stage <= level.shots && !result.won && !result.budget_exhausted; ++stage) {
            const std::vector<Shot> grid = candidate_shots(cat_for_shot(level, stage - 1, options.round));
            std::vector<std::vector<Shot>> plays;
            for (const auto& prefix : beam) {
                for (const Shot& shot : grid) {
                    plays.push_back(prefix);
                    plays.back().push_back(shot);
                }
            }
            std::vector<Outcome> outcomes;
            for (size_t from = 0; from < plays.size() && !result.won; from += BATCH) {
                if (result.round_seconds >= allowance) {
                    result.budget_exhausted = true;
                    break;
                }
                const size_t to = std::min(plays.size(), from + static_cast<size_t>(BATCH));
                const auto batch = pool.play(
                    {plays.begin() + static_cast<long>(from), plays.begin() + static_cast<long>(to)});
                if (!batch) {
                    result.error = "a worker process failed";
                    return result;
                }
                for (size_t i = 0; i < batch->size(); ++i) {
                    const Outcome& o = (*batch)[i];
                    ++result.plays;
                    result.round_seconds += static_cast<double>(o.frames) / 60.0;
                    if (result.closest.empty() || rank_of(o) < rank_of(closest)) {
                        result.closest = plays[from + i];
                        closest = o;
                    }
                    result.best_dogs_left = std::min(result.best_dogs_left, o.dogs_left);
                    outcomes.push_back(o);
                    if (o.won() && !result.won) {
                        result.won = true;
                        result.sequence = plays[from + i];
                        result.shots = o.shots_used;
                        result.stars = o.stars;
                    }
                }
            }
            if (result.won || result.budget_exhausted) break;
            // The next stage grows the best plays of this one; plays that left the same yard behind by these
            // measures are most likely one play found twice, so only the first of them is kept.
            std::vector<size_t> order(outcomes.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return rank_of(outcomes[a]) < rank_of(outcomes[b]); });
            std::set<std::tuple<int, int, int, int, int>> seen;
            beam.clear();
            for (const size_t i : order) {
                if (static_cast<int>(beam.size()) >= BEAM_WIDTH) break;
                const Outcome& o = outcomes[i];
                if (o.state != RoundState::READY) continue;  // over: nothing to add to
                if (!seen.insert(
                             {o.dogs_left, o.shields_up, o.house_hits_left, o.block_hits_left, o.blocks_left})
                         .second)
                    continue;
                beam.push_back(plays[i]);
            }
            if (beam.empty()) break;
        }

        std::vector<std::vector<Shot>> random_plays;
        for (int i = 0; i < options.random_plays; ++i) random_plays.push_back(random_play(level, i));
        const auto random_outcomes = pool.play(random_plays);
        if (!random_outcomes) {
            result.error = "a worker process failed";
            return result;
        }
        int wins = 0;
        for (const Outcome& o : *random_outcomes) wins += o.won() ? 1 : 0;
        if (options.random_plays > 0)
            result.random_win_share = static_cast<double>(wins) / options.random_plays;
    }
    if (result.won) {
        // The win once more in a worker of its own that played nothing before, as `simulate` would play it:
        // a search whose rounds depend on what the worker played earlier must not pass for a solver.
        PlayPool fresh(level, options.round, 1);
        const auto again = fresh.play({result.sequence});
        if (!again || !again->front().won() || again->front().shots_used != result.shots)
            result.error = "the win did not repeat when played again on its own";
    }
    return result;
}

}  // namespace khv::game
