// `khvostoboi bench idle`: what the game costs while nobody plays. The window's own loop runs (under
// SDL's offscreen video driver, so no display is needed) on a paused campaign round and on the first
// screen left alone, 5 s each after a second to settle; the figures are the process's CPU time per wall
// second and its thread count. Headline: idle_cpu_share, the worse of the two (target below 0.05).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "bench_suite.h"
#include "game/app/game_app.h"
#include "game/gameplay/game_round.h"
#include "platform/app/application.h"
#include "platform/app/display_server.h"
#include "platform/audio/audio_server.h"
#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

namespace {

using khv::game::GameApp;
using khv::platform::Application;
using khv::platform::Node;
using Wall = std::chrono::steady_clock;

constexpr double SETTLE_SECONDS = 1.0;
constexpr double MEASURE_SECONDS = 5.0;

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int thread_count() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return 0;
}

// Sits beside the game and keeps time whatever the pause: lets the game settle (pausing the round, when
// asked), then measures and ends the run.
class IdleMeter : public Node {
public:
    IdleMeter(GameApp* game, bool pause_round) : Node("IdleMeter"), _game(game), _pause_round(pause_round) {
        set_process_mode(khv::platform::ProcessMode::ALWAYS);
        set_process(true);
    }
    double cpu_share = 0.0;
    int threads = 0;

protected:
    void _process(double /*delta*/) override {
        const Wall::time_point now = Wall::now();
        if (_begun == Wall::time_point{}) _begun = now;
        const double since = std::chrono::duration<double>(now - _begun).count();
        if (_pause_round && !_paused && since > 0.3) {
            if (khv::game::GameRound* round = _game->game()) round->toggle_pause();
            _paused = true;
        }
        if (!_measuring && since >= SETTLE_SECONDS) {
            _measuring = true;
            _start = now;
            _start_cpu = process_cpu_seconds();
        } else if (_measuring && std::chrono::duration<double>(now - _start).count() >= MEASURE_SECONDS) {
            const double wall = std::chrono::duration<double>(now - _start).count();
            cpu_share = (process_cpu_seconds() - _start_cpu) / wall;
            threads = thread_count();
            tree()->request_quit();
        }
    }

private:
    GameApp* _game;
    bool _pause_round;
    bool _paused = false;
    bool _measuring = false;
    Wall::time_point _begun{};
    Wall::time_point _start{};
    double _start_cpu = 0.0;
};

struct Idle {
    double cpu_share = 0.0;
    int threads = 0;
    long long drawn = 0;
    long long skipped = 0;
};

// One windowed run of the game: a paused round of the first campaign level, or the first screen.
Idle measure(bool paused_round) {
    Application::Options options;
    options.window_size = {1280, 720};
    Application app(options);
    auto root = std::make_unique<Node>("IdleRoot");
    auto game = std::make_unique<GameApp>();
    game->profile_path.clear();
    game->editor_recovery_path.clear();
    if (paused_round) game->initial_campaign_level = 0;
    IdleMeter* meter = root->add_child(std::make_unique<IdleMeter>(game.get(), paused_round));
    root->add_child(std::move(game));
    Idle result;
    if (app.run(std::move(root)) != 0 || !app.had_window()) {
        std::fprintf(stderr, "bench idle: no window under the offscreen video driver\n");
        return result;
    }
    // The tree (and the meter in it) lives as long as the application.
    result.cpu_share = meter->cpu_share;
    result.threads = meter->threads;
    result.drawn = app.frames_drawn();
    result.skipped = app.frames_skipped();
    return result;
}

khv::bench::Figures run_idle() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    khv::platform::DisplayServer::allow_offscreen_window(true);
    khv::platform::AudioServer::get().set_forced_silent(true);
    const Idle round = measure(true);
    const Idle menu = measure(false);
    return {
        {"paused_round_cpu_share", round.cpu_share},
        {"paused_round_frames_drawn", static_cast<double>(round.drawn)},
        {"paused_round_frames_skipped", static_cast<double>(round.skipped)},
        {"first_screen_cpu_share", menu.cpu_share},
        {"first_screen_frames_drawn", static_cast<double>(menu.drawn)},
        {"first_screen_frames_skipped", static_cast<double>(menu.skipped)},
        {"threads", static_cast<double>(std::max(round.threads, menu.threads))},
        {"idle_cpu_share", std::max(round.cpu_share, menu.cpu_share)},
    };
}

}  // namespace

KHV_BENCH_SUITE(idle,
                "the window's loop on a paused round and on the first screen: CPU per wall second, threads",
                run_idle);
