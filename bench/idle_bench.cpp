// `khvostoboi bench idle`: what the game costs while nobody plays. The window's own loop runs (under
// SDL's offscreen video driver, so no display is needed) on a paused campaign round and on the first
// screen left alone, 5 s each: the round after a second to settle, the first screen once its backdrop has
// come to rest (and, before that, 3 s while it still moves); the figures are the process's CPU time per
// wall second, the frames drawn and the thread count. Headline: idle_cpu_share, the worse of the paused
// round and the resting first screen (target below 0.05).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "bench_suite.h"
#include "game/app/game_app.h"
#include "game/gameplay/game_round.h"
#include "game/ui/menu_backdrop.h"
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
// The first screen is also measured while it is still in use (its backdrop moving), for this long.
constexpr double IN_USE_SECONDS = 3.0;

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

// What one stretch of the run cost: CPU per wall second and the frames drawn and skipped meanwhile.
struct Stretch {
    double cpu_share = 0.0;
    long long drawn = 0;
    long long skipped = 0;
};

// Sits beside the game and keeps time whatever the pause: lets the game settle (pausing the round, when
// asked), measures the stretches it was given (seconds from the start and their lengths), and ends the
// run after the last.
class IdleMeter : public Node {
public:
    struct Window {
        double from, length;
    };
    IdleMeter(GameApp* game, const Application* app, bool pause_round, std::vector<Window> windows)
        : Node("IdleMeter"), _game(game), _app(app), _pause_round(pause_round), _windows(std::move(windows)) {
        set_process_mode(khv::platform::ProcessMode::ALWAYS);
        set_process(true);
        stretches.resize(_windows.size());
    }
    std::vector<Stretch> stretches;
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
        if (_at >= _windows.size()) return;
        const Window& w = _windows[_at];
        if (!_measuring && since >= w.from) {
            _measuring = true;
            _start = now;
            _start_cpu = process_cpu_seconds();
            _start_drawn = _app->frames_drawn();
            _start_skipped = _app->frames_skipped();
        } else if (_measuring && std::chrono::duration<double>(now - _start).count() >= w.length) {
            const double wall = std::chrono::duration<double>(now - _start).count();
            Stretch& s = stretches[_at];
            s.cpu_share = (process_cpu_seconds() - _start_cpu) / wall;
            s.drawn = _app->frames_drawn() - _start_drawn;
            s.skipped = _app->frames_skipped() - _start_skipped;
            threads = std::max(threads, thread_count());
            _measuring = false;
            if (++_at == _windows.size()) tree()->request_quit();
        }
    }

private:
    GameApp* _game;
    const Application* _app;
    bool _pause_round;
    std::vector<Window> _windows;
    size_t _at = 0;
    bool _paused = false;
    bool _measuring = false;
    Wall::time_point _begun{};
    Wall::time_point _start{};
    double _start_cpu = 0.0;
    long long _start_drawn = 0, _start_skipped = 0;
};

// One windowed run of the game: a paused round of the first campaign level, or the first screen, with
// the stretches measured in it.
std::vector<Stretch> measure(bool paused_round, std::vector<IdleMeter::Window> windows, int& threads) {
    Application::Options options;
    options.window_size = {1280, 720};
    Application app(options);
    auto root = std::make_unique<Node>("IdleRoot");
    auto game = std::make_unique<GameApp>();
    game->profile_path.clear();
    game->editor_recovery_path.clear();
    if (paused_round) game->initial_campaign_level = 0;
    IdleMeter* meter =
        root->add_child(std::make_unique<IdleMeter>(game.get(), &app, paused_round, std::move(windows)));
    root->add_child(std::move(game));
    if (app.run(std::move(root)) != 0 || !app.had_window()) {
        std::fprintf(stderr, "bench idle: no window under the offscreen video driver\n");
        return std::vector<Stretch>(meter->stretches.size());
    }
    // The tree (and the meter in it) lives as long as the application.
    threads = std::max(threads, meter->threads);
    return meter->stretches;
}

khv::bench::Figures run_idle() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    khv::platform::DisplayServer::allow_offscreen_window(true);
    khv::platform::AudioServer::get().set_forced_silent(true);
    int threads = 0;
    const Stretch round = measure(true, {{SETTLE_SECONDS, MEASURE_SECONDS}}, threads).front();
    // The first screen left alone: measured once its backdrop has come to rest (nobody touches
    // anything in this run), after a stretch while it still moves.
    using khv::game::MenuBackdrop;
    const double rests_at = MenuBackdrop::SETTLE_AFTER + MenuBackdrop::SETTLE_TIME + SETTLE_SECONDS;
    const std::vector<Stretch> menu =
        measure(false, {{SETTLE_SECONDS, IN_USE_SECONDS}, {rests_at, MEASURE_SECONDS}}, threads);
    return {
        {"paused_round_cpu_share", round.cpu_share},
        {"paused_round_frames_drawn", static_cast<double>(round.drawn)},
        {"paused_round_frames_skipped", static_cast<double>(round.skipped)},
        {"first_screen_moving_cpu_share", menu[0].cpu_share},
        {"first_screen_moving_frames_drawn", static_cast<double>(menu[0].drawn)},
        {"first_screen_cpu_share", menu[1].cpu_share},
        {"first_screen_frames_drawn", static_cast<double>(menu[1].drawn)},
        {"first_screen_frames_skipped", static_cast<double>(menu[1].skipped)},
        {"threads", static_cast<double>(threads)},
        {"idle_cpu_share", std::max(round.cpu_share, menu[1].cpu_share)},
    };
}

}  // namespace

KHV_BENCH_SUITE(idle,
                "the window's loop on a paused round and on the first screen: CPU per wall second, threads",
                run_idle);
