#include <cstdio>
#include <memory>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/level_argument.h"
#include "game/app/game_app.h"
#include "platform/app/application.h"
#include "platform/core/node.h"
#include "platform/text/text_server.h"

namespace {

int run_play(std::span<const std::string> words) {
    khv::cli::Args args(words);
    const bool headless = args.take_flag("--headless");
    const auto frames = args.take_int("--frames", 0, 1'000'000'000);
    const auto level_source = args.take_value("--level");
    if (const std::string error = args.error(); !error.empty() || !args.rest().empty()) {
        std::fprintf(stderr, "khvostoboi: %s\n", error.empty() ? "unexpected arguments" : error.c_str());
        return 2;
    }
    // Without its fonts the game would draw nothing readable: refuse to start, naming what is missing.
    if (std::string font_error; !khv::platform::TextServer::singleton().load_fonts(&font_error)) {
        std::fprintf(stderr, "khvostoboi: cannot start without its fonts:\n%s\n", font_error.c_str());
        return 1;
    }
    // The game runs under its shell: the profile, the settings and the road from round to round. A
    // campaign level given here opens whether or not the profile has unlocked it; a level file is played
    // as the sandbox yard. The game opens under the start-up splash.
    auto game = std::make_unique<khv::game::GameApp>();
    game->show_startup_intro = true;
    if (level_source) {
        std::string problem;
        const bool campaign = level_source->find_first_not_of("0123456789") == std::string::npos;
        const std::string source = campaign ? "campaign:" + *level_source : *level_source;
        auto level = khv::cli::load_level_argument(source, problem);
        if (!level || !level->is_valid()) {
            std::fprintf(stderr, "khvostoboi: invalid level: %s\n", level ? level->validity_problem().c_str() : problem.c_str());
            return 1;
        }
        if (campaign)
            game->initial_campaign_level = std::stoi(*level_source);
        else
            game->sandbox_level = std::move(*level);
    }
    khv::platform::Application::Options options;
    options.headless = headless;
    options.frames = frames.value_or(-1);
    khv::platform::Application app(options);
    return app.run(std::move(game));
}

}  // namespace

KHV_COMMAND(play, "[play] [--headless] [--frames N] [--level N|FILE]",
            "Plays the game in a window (headless without a display: runs N frames, default 60); --level opens "
            "campaign level N (0-based) or a level file",
            run_play);
