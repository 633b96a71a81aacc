#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace {

int run_play(std::span<const std::string> words) {
    khv::cli::Args args(words);
    const bool headless = args.take_flag("--headless");
    const auto frames = args.take_int("--frames", 0, 1'000'000'000);
    if (const std::string error = args.error(); !error.empty() || !args.rest().empty()) {
        std::fprintf(stderr, "khvostoboi: %s\n", error.empty() ? "unexpected arguments" : error.c_str());
        return 2;
    }
    if (!headless) std::fprintf(stderr, "khvostoboi: no display backend yet; running headless\n");
    khv::platform::SceneTree tree;
    khv::platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    const long long count = frames.value_or(60);
    for (long long i = 0; i < count && !tree.quit_requested(); ++i) loop.iterate(0.0);
    return 0;
}

}  // namespace

KHV_COMMAND(play, "[play] [--headless] [--frames N]", "Plays the game (headless: runs N frames, no window)",
            run_play);
