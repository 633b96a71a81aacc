#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "platform/app/application.h"
#include "platform/core/node.h"
#include "platform/text/text_server.h"

namespace {

int run_play(std::span<const std::string> words) {
    khv::cli::Args args(words);
    const bool headless = args.take_flag("--headless");
    const auto frames = args.take_int("--frames", 0, 1'000'000'000);
    if (const std::string error = args.error(); !error.empty() || !args.rest().empty()) {
        std::fprintf(stderr, "khvostoboi: %s\n", error.empty() ? "unexpected arguments" : error.c_str());
        return 2;
    }
    // Without its fonts the game would draw nothing readable: refuse to start, naming what is missing.
    if (std::string font_error; !khv::platform::TextServer::singleton().load_fonts(&font_error)) {
        std::fprintf(stderr, "khvostoboi: cannot start without its fonts:\n%s\n", font_error.c_str());
        return 1;
    }
    khv::platform::Application::Options options;
    options.headless = headless;
    options.frames = frames.value_or(-1);
    khv::platform::Application app(options);
    // The game's root node joins here once it exists; until then the window shows an empty scene.
    return app.run(std::make_unique<khv::platform::Node>("Game"));
}

}  // namespace

KHV_COMMAND(play, "[play] [--headless] [--frames N]",
            "Plays the game in a window (headless without a display: runs N frames, default 60)", run_play);
