// The player profile: reading and repairing a full profile text, writing its text, one reward
// synchronisation, and a whole save (temporary file synced to the disk, backup copy, rename).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/levels/reward_catalog.h"

namespace {

using khv::game::CampaignCatalog;
using khv::game::PlayerProfile;
using khv::game::RewardCatalog;

// A profile late in the game: every campaign level won, a few old records, every reward.
PlayerProfile full_profile(const std::string& path) {
    PlayerProfile profile(path);
    // The two numbers cycle through 1 to 3 and 1 to 7, so the pairs repeat only after 21 levels; i
    // = 8 gives {3, 2}.
    for (size_t i = 0; i < CampaignCatalog::IDS.size(); ++i) {
        profile.results[std::string(CampaignCatalog::IDS[i])] = {1 + static_cast<int>(i % 3),
                                                                 1 + static_cast<int>(i % 7)};
    }
    for (int i = 0; i < 10; ++i) profile.results["old_level_" + std::to_string(i)] = {2, 5};
    profile.rewards.emplace_back("yard_author");
    // Runs last, once the results and the reward above are in place, so callers receive a profile
    // that has already been synchronised.
    RewardCatalog::synchronize(profile);
    return profile;
}

void BM_ProfileParseAndRepair(benchmark::State& state) {
    const std::string text = full_profile("").to_text();
    for (auto _ : state) {
        // A fresh profile for each pass, so the load does not start from what the previous pass
        // left; its construction is part of the time.
        PlayerProfile profile("");
        profile.load_dictionary(*PlayerProfile::parse_profile_text(text));
        benchmark::DoNotOptimize(profile.results.size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProfileParseAndRepair);

void BM_ProfileText(benchmark::State& state) {
    const PlayerProfile profile = full_profile("");
    for (auto _ : state) benchmark::DoNotOptimize(profile.to_text());
}
BENCHMARK(BM_ProfileText);

void BM_ProfileSynchronize(benchmark::State& state) {
    PlayerProfile profile = full_profile("");
    // full_profile has already synchronised this profile, so what is timed is a repeated call, not
    // the first granting of rewards.
    for (auto _ : state) benchmark::DoNotOptimize(RewardCatalog::synchronize(profile));
}
BENCHMARK(BM_ProfileSynchronize);

void BM_ProfileSave(benchmark::State& state) {
    // The process id keeps two runs at the same time on one machine out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("khv-bench-profile-" + std::to_string(::getpid()));
    // The folder is made before the profile is given a path inside it, and outside the timing.
    std::filesystem::create_directories(folder);
    PlayerProfile profile = full_profile((folder / "profile.json").string());
    for (auto _ : state) benchmark::DoNotOptimize(profile.save_data());
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot end the
    // benchmark run.
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ProfileSave);

khv::bench::Figures run_profile() {
    auto results = khv::bench::run_benchmarks("BM_Profile");
    khv::bench::Figures f;
    f.emplace_back("profile_bytes", results["BM_ProfileParseAndRepair"].counters["bytes"]);
    f.emplace_back("parse_and_repair_us", results["BM_ProfileParseAndRepair"].real_ns_per_iteration / 1000.0);
    f.emplace_back("profile_text_us", results["BM_ProfileText"].real_ns_per_iteration / 1000.0);
    f.emplace_back("synchronize_us", results["BM_ProfileSynchronize"].real_ns_per_iteration / 1000.0);
    // Saving is reported in milliseconds, hence 1e6, while the figures above are in microseconds:
    // 4,200,000 ns becomes 4.2.
    f.emplace_back("save_ms", results["BM_ProfileSave"].real_ns_per_iteration / 1e6);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(profile, "reading, repairing, writing and saving a full player profile", run_profile);
