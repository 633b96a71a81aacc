// khvostoboi simulate LEVEL [--cat ID] [--dog ID] [--shot PX,PY[@T]]... [--max-seconds S]: plays a real
// round headless in fixed steps and prints how it went as one JSON line.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/level_argument.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/round_playout.h"

namespace {

using namespace khv;

// The whole text must be one finite number: "2.5" passes, while "12s" stops at the s and fails the
// end check. from_chars also accepts "nan", which would slip through the caller's range test
// because comparisons with nan are false, so isfinite refuses it. After a failure out may already
// hold a partial result such as 12.
bool parse_float(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

const char* state_name(game::RoundState s) {
    switch (s) {
        case game::RoundState::READY:
            return "READY";
        case game::RoundState::FLYING:
            return "FLYING";
        case game::RoundState::WON:
            return "WON";
        case game::RoundState::LOST:
            return "LOST";
    }
    return "READY";
}

// Returns the exit code, so a caller can report a problem and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "khvostoboi simulate: %s\n", message.c_str());
    return 1;
}

// A lost round still returns 0, so a script has to read "won" from the JSON. Exit code 1 means
// that the input was refused.
int run_simulate(std::span<const std::string> words) {
    cli::Args args(words);
    const auto cat = args.take_value("--cat");
    const auto dog = args.take_value("--dog");
    const auto shot_texts = args.take_values("--shot");
    const auto max_text = args.take_value("--max-seconds");
    // The check comes after the take calls because they are what may record an error.
    if (const std::string error = args.error(); !error.empty()) return fail(error);
    if (args.rest().size() != 1)
        return fail("needs exactly one LEVEL (a level file, an exchange file or campaign:N)");
    double max_seconds = 120.0;
    // Without the flag the default of 120 stays. With it, parse_float must run first, since the
    // range tests read the value it stores.
    if (max_text && (!parse_float(*max_text, max_seconds) || max_seconds <= 0 || max_seconds > 3600))
        return fail("--max-seconds wants a number of seconds above 0 and at most 3600");
    std::vector<game::RoundAutopilot::Shot> shots;
    for (const std::string& text : shot_texts) {
        auto shot = game::RoundAutopilot::parse_shot(text);
        if (!shot) return fail("--shot wants PX,PY or PX,PY@T, got '" + text + "'");
        shots.push_back(*shot);
    }
    if (cat && !game::CharacterCatalog::is_known_cat(*cat)) return fail("unknown cat '" + *cat + "'");
    if (dog && !game::CharacterCatalog::is_known_dog(*dog)) return fail("unknown dog '" + *dog + "'");
    std::string problem;
    const auto level = cli::load_level_argument(args.rest().front(), problem);
    // Loading and validity are separate steps: a file can load into a level that still breaks the
    // level rules, and each step supplies its own reason.
    if (!level) return fail("invalid level: " + problem);
    if (!level->is_valid()) return fail("invalid level: " + level->validity_problem());

    game::RoundPlayout::Options options;
    options.cat = cat;
    options.dog = dog;
    options.max_seconds = max_seconds;
    const game::RoundPlayout::Outcome played = game::RoundPlayout::play(*level, shots, options);
    // ordered_json prints keys in the order they are added; the plain json type would sort them by
    // name.
    nlohmann::ordered_json out;
    out["won"] = played.won();
    out["state"] = state_name(played.state);
    out["shots_used"] = played.shots_used;
    out["stars"] = played.stars;
    out["dogs_left"] = played.dogs_left;
    out["blocks_left"] = played.blocks_left;
    out["frames"] = played.frames;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

}  // namespace

KHV_COMMAND(simulate, "simulate LEVEL [--cat ID] [--dog ID] [--shot PX,PY[@T]]... [--max-seconds S]",
            "Plays a round headless in fixed steps and prints the outcome as one JSON line", run_simulate);
