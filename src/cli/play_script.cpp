#include "cli/play_script.h"

#include <cstdio>
#include <memory>

#include "cli/script_driver.h"
#include "game/app/game_app.h"
#include "platform/audio/audio_server.h"
#include "platform/core/clock.h"
#include "platform/core/scene_tree.h"
#include "platform/io/files.h"
#include "platform/render/viewport.h"

namespace khv::cli {

namespace {

// A script is a few hundred lines at most; anything larger is not one.
constexpr std::size_t MAX_SCRIPT_BYTES = 1 << 20;
// The start-up splash lasts under two seconds; a first screen that still takes no input after this
// many frames never will.
constexpr int MAX_START_FRAMES = 60 * 30;

}  // namespace

int run_play_script(const PlayScriptOptions& options) {
    const std::string& name = options.script_path;
    std::string text;
    if (const platform::ErrorCode read = platform::Files::read_file(name, MAX_SCRIPT_BYTES, text);
        read != platform::ErrorCode::SUCCESS) {
        std::fprintf(stderr, "khvostoboi: cannot read the script '%s': %s\n", name.c_str(),
                     std::string(platform::error_description(read)).c_str());
        return 1;
    }
    std::string problem;
    const auto commands = ScriptDriver::parse(text, problem);
    if (!commands) {
        std::fprintf(stderr, "%s:%s\n", name.c_str(), problem.substr(5).c_str());
        return 1;
    }

    // A script run has no ears: the players report what they would play and no device is opened.
    platform::AudioServer::get().set_forced_silent(true);
    platform::SceneTree tree;
    platform::Viewport::of(tree).set_screen_size(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    auto shell = std::make_unique<game::GameApp>();
    shell->show_startup_intro = true;
    shell->start_locale = options.locale;
    game::GameApp* app = tree.root()->add_child(std::move(shell));

    ScriptDriver driver(tree, stdout, stderr);
    if (!driver.run_until([app] { return app->takes_input(); }, MAX_START_FRAMES)) {
        std::fprintf(stderr, "%s: the first screen never took input\n", name.c_str());
        return 1;
    }
    const uint64_t now = platform::monotonic_usec();
    std::printf("first_interactive_ms: %.1f\n", static_cast<double>(now - options.started_us) / 1000.0);
    std::fflush(stdout);
    return driver.run(*commands, name) ? 0 : 1;
}

}  // namespace khv::cli
