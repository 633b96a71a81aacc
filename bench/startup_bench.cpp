// `khvostoboi bench startup`: how soon a player can act after starting the game, and what one frame of
// the first screen costs. The figures:
//   fonts_ms                    loading the interface fonts (the first thing a start does)
//   first_frame_cold_ms         from making the shell (profile read, first screen built) to its first
//                               frame drawn offscreen at 1280 x 720, the first time in the process
//   first_frame_warm_ms         the same, median of later starts (shaped texts and glyphs cached)
//   intro_ms                    the start-up splash's hold and reveal, during which input waits
//   home_frame_median_ms / _p99 one frame of the first screen after start: update, mesh build, drawing
//   process_first_interactive_ms the real program (`play --headless --script`, intro run in fixed steps
//                               without waiting), its own first_interactive_ms, median of three starts
//   first_interactive_ms        fonts + cold first frame + intro: when a windowed start takes input,
//                               as long as frames keep up with the display during the intro (see p99)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

#include "bench_suite.h"
#include "game/app/game_app.h"
#include "game/ui/startup_transition.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/io/files.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0
                     : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// A fresh data folder: every start below is a first start, and the player's files stay out of it.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "khv-bench-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~ScratchData() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct Start {
    double first_frame_ms = 0.0;
    std::vector<double> frames_ms;
};

// One start of the game without the splash: the shell enters a tree, its first screen is updated, laid
// out, built into a mesh and drawn; then `frames` more frames of it.
Start start_once(const std::string& data_dir, int frames) {
    Start out;
    const Clock::time_point begin = Clock::now();
    platform::SceneTree tree;
    platform::Viewport::of(tree).set_screen_size({1280, 720});
    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto shell = std::make_unique<game::GameApp>();
    shell->profile_path = platform::Files::join(data_dir, "profile.json");
    shell->editor_recovery_path = platform::Files::join(data_dir, "editor_draft.json");
    tree.root()->add_child(std::move(shell));
    platform::OffscreenRenderer renderer(1280, 720);
    platform::CanvasRenderer canvas;
    platform::Mesh mesh;
    auto frame = [&] {
        loop.iterate(1.0 / 60.0);
        platform::GuiManager::of(tree).update_layout();
        canvas.build(tree, mesh);
        renderer.render(mesh, platform::Color::hex("dfe9e4"));
    };
    frame();
    out.first_frame_ms = ms_since(begin);
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point a = Clock::now();
        frame();
        out.frames_ms.push_back(ms_since(a));
    }
    return out;
}

// The program's own report of its first interactive frame, or a negative number when it did not run.
double process_first_interactive_ms(const std::string& data_dir) {
    const std::string binary = platform::Files::join(platform::Files::executable_dir(), "khvostoboi");
    const std::string script = platform::Files::join(data_dir, "empty.txt");
    if (std::FILE* f = std::fopen(script.c_str(), "w")) std::fclose(f);
    const std::string command = "KHVOSTOBOI_DATA_DIR='" + data_dir + "' KHVOSTOBOI_AUDIO=none '" + binary +
                                "' play --headless --script '" + script + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1.0;
    double ms = -1.0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        std::sscanf(line, "first_interactive_ms: %lf", &ms);
    ::pclose(pipe);
    return ms;
}

bench::Figures run_startup() {
    platform::AudioServer::get().set_forced_silent(true);
    const Clock::time_point fonts_begin = Clock::now();
    std::string font_error;
    platform::TextServer::singleton().load_fonts(&font_error);
    const double fonts_ms = ms_since(fonts_begin);

    std::vector<double> warm;
    Start cold;
    for (int run = 0; run < 6; ++run) {
        ScratchData fresh;
        Start s = start_once(fresh.path(), run == 0 ? 240 : 0);
        if (run == 0)
            cold = std::move(s);
        else
            warm.push_back(s.first_frame_ms);
    }
    std::vector<double> process;
    for (int run = 0; run < 3; ++run) {
        ScratchData fresh;
        if (const double ms = process_first_interactive_ms(fresh.path()); ms >= 0.0) process.push_back(ms);
    }
    const double intro_ms =
        (game::StartupTransition::HOLD_SECONDS + game::StartupTransition::REVEAL_SECONDS) * 1000.0;
    bench::Figures out;
    out.push_back({"fonts_ms", fonts_ms});
    out.push_back({"first_frame_cold_ms", cold.first_frame_ms});
    out.push_back({"first_frame_warm_ms", median(warm)});
    out.push_back({"intro_ms", intro_ms});
    out.push_back({"home_frame_median_ms", median(cold.frames_ms)});
    out.push_back({"home_frame_p99_ms", percentile(cold.frames_ms, 0.99)});
    if (!process.empty()) out.push_back({"process_first_interactive_ms", median(process)});
    out.push_back({"first_interactive_ms", fonts_ms + cold.first_frame_ms + intro_ms});
    return out;
}

}  // namespace

KHV_BENCH_SUITE(startup, "start to the first interactive frame of the first screen, and one frame of it",
                run_startup);
