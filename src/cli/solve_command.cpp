// khvostoboi solve LEVEL [--budget SECONDS] [--jobs N] [--random-plays N] [--cat ID] [--dog ID]: searches
// for a win with the fewest shots and prints it as one JSON line.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/level_argument.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/level_solver.h"

namespace {

using namespace khv;

// Succeeds when the text is one finite number from start to end: "30" and "1e2" pass, "30s" does
// not. Without the isfinite test a "nan" budget would get past both range checks in run_solve, as
// each comparison with nan is false.
bool parse_float(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

int fail(const std::string& message) {
    std::fprintf(stderr, "khvostoboi solve: %s\n", message.c_str());
    return 1;
}

// A search that finds no win is still a completed run and returns 0; the "won" key tells the two
// apart. Bad input and errors from the solver return 1 with nothing on stdout.
int run_solve(std::span<const std::string> words) {
    cli::Args args(words);
    const auto budget_text = args.take_value("--budget");
    const auto jobs = args.take_int("--jobs", 1, 64);
    const auto random_plays = args.take_int("--random-plays", 0, 100000);
    const auto cat = args.take_value("--cat");
    const auto dog = args.take_value("--dog");
    if (const std::string error = args.error(); !error.empty()) return fail(error);
    // The default comes from the solver's own Options, so the command follows along when that
    // default changes. It survives when the flag is absent, and 0 is an accepted budget.
    double budget = game::LevelSolver::Options{}.budget_seconds;
    if (budget_text && (!parse_float(*budget_text, budget) || budget < 0 || budget > 86400))
        return fail("--budget wants a number of seconds from 0 to 86400");
    if (args.rest().size() != 1)
        return fail("needs exactly one LEVEL (a level file, an exchange file or campaign:N)");
    if (cat && !game::CharacterCatalog::is_known_cat(*cat)) return fail("unknown cat '" + *cat + "'");
    if (dog && !game::CharacterCatalog::is_known_dog(*dog)) return fail("unknown dog '" + *dog + "'");
    std::string problem;
    const auto level = cli::load_level_argument(args.rest().front(), problem);
    if (!level) return fail("invalid level: " + problem);
    if (!level->is_valid()) return fail("invalid level: " + level->validity_problem());

    game::LevelSolver::Options options;
    options.budget_seconds = budget;
    // A flag left out keeps the solver's default instead of being set to zero. The upper bounds
    // given to take_int, 64 and 100000, fit in an int, which the casts rely on.
    if (jobs) options.jobs = static_cast<int>(*jobs);
    if (random_plays) options.random_plays = static_cast<int>(*random_plays);
    options.round.cat = cat;
    options.round.dog = dog;
    // The clock starts after the level is loaded, so the time covers the search alone.
    // steady_clock does not jump when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    const game::LevelSolver::Result result = game::LevelSolver::solve(*level, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.error.empty()) return fail(result.error);

    nlohmann::ordered_json out;
    out["won"] = result.won;
    out["shots"] = result.shots;
    out["stars"] = result.stars;
    out["par"] = level->par_shots;
    nlohmann::json sequence = nlohmann::json::array();
    for (const auto& shot : result.sequence) sequence.push_back(game::LevelSolver::format_shot(shot));
    out["sequence"] = sequence;
    out["best_dogs_left"] = result.best_dogs_left;
    // The "closest" key exists only when there is no win, so readers of the JSON must treat it as
    // optional.
    if (!result.won) {
        nlohmann::json closest = nlohmann::json::array();
        for (const auto& shot : result.closest) closest.push_back(game::LevelSolver::format_shot(shot));
        out["closest"] = closest;
    }
    // Scaling, rounding and scaling back keeps three decimals: 0.12345 becomes 123.45, then 123,
    // then 0.123.
    out["random_win_share"] = std::round(result.random_win_share * 1000.0) / 1000.0;
    out["plays"] = result.plays;
    out["round_seconds"] = std::round(result.round_seconds * 10.0) / 10.0;
    out["budget_exhausted"] = result.budget_exhausted;
    // Wall time, the one figure that changes from run to run; it goes last.
    out["seconds"] = std::round(seconds * 100.0) / 100.0;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

}  // namespace

KHV_COMMAND(solve, "solve LEVEL [--budget SECONDS] [--jobs N] [--random-plays N] [--cat ID] [--dog ID]",
            "Searches for a win with the fewest shots and prints it as one JSON line", run_solve);
