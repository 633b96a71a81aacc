// The solver over the campaign: for each level the wall time of its search, the fewest shots it found
// (0: no win within the budget), the level's par and the share of seeded random plays that win; then the
// chapters' means of the last two, and the whole campaign's search time last.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench_suite.h"
#include "game/gameplay/level_solver.h"
#include "game/levels/campaign_catalog.h"

namespace {

using khv::game::CampaignCatalog;
using khv::game::LevelSolver;

khv::bench::Figures run_solve() {
    khv::bench::Figures figures;
    LevelSolver::Options options;
    // Two hardware threads are left to whoever else uses the machine; at most six workers.
    options.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 3u, 8u)) - 2;
    double total = 0.0;
    std::vector<double> shots(CampaignCatalog::LEVELS().size()), shares(shots.size());
    for (size_t i = 0; i < CampaignCatalog::LEVELS().size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const LevelSolver::Result r = LevelSolver::solve(CampaignCatalog::LEVELS()[i], options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += seconds;
        char name[64];
        std::snprintf(name, sizeof name, "level_%02zu_", i + 1);
        const std::string prefix = name;
        figures.emplace_back(prefix + "solve_seconds", seconds);
        figures.emplace_back(prefix + "fewest_shots", r.won && r.error.empty() ? r.shots : 0);
        figures.emplace_back(prefix + "par", CampaignCatalog::LEVELS()[i].par_shots);
        figures.emplace_back(prefix + "random_win_share", r.random_win_share);
        shots[i] = r.won ? r.shots : 0;
        shares[i] = r.random_win_share;
    }
    for (size_t c = 0; c + 1 < CampaignCatalog::CHAPTER_STARTS.size(); ++c) {
        const int from = CampaignCatalog::CHAPTER_STARTS[c], to = CampaignCatalog::CHAPTER_STARTS[c + 1];
        double s = 0, w = 0;
        for (int i = from; i < to; ++i) {
            s += shots[static_cast<size_t>(i)];
            w += shares[static_cast<size_t>(i)];
        }
        figures.emplace_back("chapter_" + std::to_string(c + 1) + "_mean_fewest_shots", s / (to - from));
        figures.emplace_back("chapter_" + std::to_string(c + 1) + "_mean_random_win_share", w / (to - from));
    }
    figures.emplace_back("jobs", options.jobs);
    figures.emplace_back("campaign_solve_seconds", total);
    return figures;
}

}  // namespace

KHV_BENCH_SUITE(solve, "the solver on every campaign level: search time, fewest shots, par, random win share",
                run_solve);
