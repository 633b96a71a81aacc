// The instant replay on the last campaign level: a round is played with four full pulls, each a second
// after its cat is loaded, and then replayed from its result panel. Measures the frames of the replay's
// fast-forward (several physics steps in each) against the frames of the round as it was played (one
// step each), with their updates and end-of-frame work but without drawing, and how long the whole
// replay takes in frames.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_suite.h"
#include "game/audio/background_music.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace khv;
using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

bench::Figures run_replay() {
    game::BackgroundMusic silent_music;  // never joins the tree: no audio device
    platform::SceneTree tree;
    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    std::unique_ptr<game::GameRound> owned = game::RoundScene::instantiate();
    owned->level = game::CampaignCatalog::LEVELS().back();
    owned->background_music = &silent_music;
    game::GameRound* round = tree.root()->add_child(std::move(owned));

    const platform::Vec2 pulls[] = {{-100, 45}, {-97.4f, 39.3f}, {-104.9f, -3.7f}, {-103.4f, -18.2f}};
    size_t next = 0;
    int ready_frames = 0;
    std::vector<double> played_ms;
    for (int frame = 0; frame < 60 * 120 && round->completed_step() < 0; ++frame) {
        if (round->state() == game::RoundState::READY && next < std::size(pulls) && ++ready_frames >= 60) {
            round->slingshot()->launch_from_pull(pulls[next++]);
            ready_frames = 0;
        }
        const auto t0 = Clock::now();
        loop.iterate(0.0);
        played_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    loop.iterate(0.0);

    // The played round is freed once the replay takes its place.
    round->request_replay();
    round = nullptr;
    loop.iterate(0.0);
    auto* replay = dynamic_cast<game::GameRound*>(tree.root()->find_child("GameRound"));
    std::vector<double> fast_ms, shown_ms;
    long long replay_frames = 0;
    while (replay != nullptr && replay->is_replaying() && replay_frames < 60 * 600) {
        const bool fast = tree.time_scale() > 1.0;
        const auto t0 = Clock::now();
        loop.iterate(0.0);
        (fast ? fast_ms : shown_ms)
            .push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++replay_frames;
    }
    const double played_p99 = percentile(played_ms, 0.99);
    const double fast_p99 = percentile(fast_ms, 0.99);
    return {
        {"replay_played_frames", static_cast<double>(played_ms.size())},
        {"replay_frames", static_cast<double>(replay_frames)},
        {"replay_fast_forward_frames", static_cast<double>(fast_ms.size())},
        {"replay_played_frame_median_ms", percentile(played_ms, 0.5)},
        {"replay_played_frame_p99_ms", played_p99},
        {"replay_shown_frame_p99_ms", percentile(shown_ms, 0.99)},
        {"replay_fast_forward_frame_median_ms", percentile(fast_ms, 0.5)},
        {"replay_fast_forward_over_played_p99", played_p99 > 0.0 ? fast_p99 / played_p99 : 0.0},
        {"replay_fast_forward_frame_p99_ms", fast_p99},
    };
}

}  // namespace

KHV_BENCH_SUITE(replay,
                "the replay of a four-shot round of the last campaign level: its fast-forward frames against "
                "the frames as played, ending with replay_fast_forward_frame_p99_ms",
                run_replay);
