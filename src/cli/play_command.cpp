#include <cstdio>
#include <memory>
#include <string>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/level_argument.h"
#include "cli/play_script.h"
#include "game/app/game_app.h"
#include "platform/app/application.h"
#include "platform/core/clock.h"
#include "platform/core/node.h"
#include "platform/text/text_server.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "platform/core/scene_tree.h"
#endif

namespace {

#if defined(__EMSCRIPTEN__)
// Tells the page when the first screen first takes input (the page's load-time figure), then rests.
class InteractiveWatch : public khv::platform::Node {
public:
    explicit InteractiveWatch(const khv::game::GameApp* app) : Node("InteractiveWatch"), _app(app) {
        set_process(true);
    }

protected:
    void _process(double) override {
        if (!_app->takes_input()) return;
        EM_ASM({ Module["interactiveAt"] = performance.now(); });
        set_process(false);
    }

private:
    const khv::game::GameApp* _app;
};
#endif

int run_play(std::span<const std::string> words) {
    const uint64_t started_us = khv::platform::monotonic_usec();
    khv::cli::Args args(words);
    const bool headless = args.take_flag("--headless");
    const auto frames = args.take_int("--frames", 0, 1'000'000'000);
    const auto level_source = args.take_value("--level");
    const auto script = args.take_value("--script");
    const auto size = args.take_value("--size");
    const auto locale = args.take_value("--locale");
    if (const std::string error = args.error(); !error.empty() || !args.rest().empty()) {
        std::fprintf(stderr, "khvostoboi: %s\n", error.empty() ? "unexpected arguments" : error.c_str());
        return 2;
    }
    khv::cli::PlayScriptOptions scripted;
    if (size && !khv::cli::parse_size(*size, scripted.width, scripted.height)) {
        std::fprintf(stderr, "khvostoboi: --size wants WIDTHxHEIGHT (1 to 8192), got '%s'\n", size->c_str());
        return 2;
    }
    if (!script && (size || locale)) {
        std::fprintf(stderr, "khvostoboi: --size and --locale go with --script\n");
        return 2;
    }
    if (script && (frames || level_source)) {
        std::fprintf(stderr,
                     "khvostoboi: --script runs the game from its first screen: no --frames or --level\n");
        return 2;
    }
    // Without its fonts the game would draw nothing readable: refuse to start, naming what is missing.
    if (std::string font_error; !khv::platform::TextServer::singleton().load_fonts(&font_error)) {
        std::fprintf(stderr, "khvostoboi: cannot start without its fonts:\n%s\n", font_error.c_str());
        return 1;
    }
    if (script) {
        scripted.script_path = *script;
        scripted.locale = locale.value_or("");
        scripted.started_us = started_us;
        return khv::cli::run_play_script(scripted);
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
            std::fprintf(stderr, "khvostoboi: invalid level: %s\n",
                         level ? level->validity_problem().c_str() : problem.c_str());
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
    // In the browser a windowed run never returns and the page keeps the application: off this stack.
    auto app = std::make_unique<khv::platform::Application>(options);
#if defined(__EMSCRIPTEN__)
    app->tree().root()->add_child(std::make_unique<InteractiveWatch>(game.get()));
#endif
    return app->run(std::move(game));
}

}  // namespace

KHV_COMMAND(
    play,
    "[play] [--headless] [--frames N] [--level N|FILE] | play --headless --script FILE [--size WxH] "
    "[--locale L]",
    "Plays the game in a window (headless without a display: runs N frames, default 60); --level opens "
    "campaign level N (0-based) or a level file; --script plays a script of clicks, keys and checks "
    "headless in fixed steps",
    run_play);
