// The layout review on the largest levels the editor allows (200 dogs, 200 blocks and 200 weights) and on
// the campaign's largest level: the editor's review list follows every edit, so the worst of them must
// stay well inside one frame.
#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "game/editor/level_layout_review.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/level_definition.h"

namespace {

using khv::game::LevelDefinition;
using khv::game::LevelLayoutReview;

// Twenty columns of ten blocks stacked from the ground, each resting on the one below, so support spreads
// through ten layers and every solid body is tried as a support for every other; dogs in a grid above the
// columns (too many to keep apart) and weights hanging between them.
LevelDefinition spread_level() {
    LevelDefinition level;
    level.title = "Большой двор";
    level.dog_positions.clear();
    level.block_positions.clear();
    level.block_sizes.clear();
    for (int i = 0; i < LevelDefinition::MAX_OBJECTS; ++i) {
        const float column = static_cast<float>(i % 20);
        const float row = static_cast<float>(i / 20);
        const float x = 424.0f + column * 42.0f;
        level.block_positions.push_back({x, 610.0f - row * 20.0f});
        level.block_sizes.push_back({40.0f, 20.0f});
        level.block_materials.push_back(i % 2 ? "stone" : "metal");
        level.dog_positions.push_back({x, 380.0f - row * 12.0f});
        level.weight_positions.push_back({x + 21.0f, 300.0f + row});
    }
    return level;
}

// Everything piled on one spot: every body after the first overlaps at once, nothing stands but the
// weights, and every dog is walled in by heavy blocks.
LevelDefinition pile_level() {
    LevelDefinition level = spread_level();
    for (size_t i = 0; i < level.dog_positions.size(); ++i) {
        level.dog_positions[i] = {820.0f, 300.0f};
        level.block_positions[i] = {820.0f + (i % 3 == 0   ? -60.0f
                                              : i % 3 == 1 ? 60.0f
                                                           : 0.0f),
                                    i % 3 == 2 ? 240.0f : 300.0f};
        level.weight_positions[i] = {820.0f, 300.0f};
    }
    return level;
}

LevelDefinition largest_campaign_level() {
    LevelDefinition best;
    size_t most = 0;
    for (const LevelDefinition& level : khv::game::CampaignCatalog::LEVELS()) {
        const size_t n =
            level.dog_positions.size() + level.block_positions.size() + level.weight_positions.size();
        if (n > most) {
            most = n;
            best = level;
        }
    }
    return best;
}

void run_review(benchmark::State& state, const LevelDefinition& level) {
    size_t issues = 0;
    for (auto _ : state) {
        const auto found = LevelLayoutReview::inspect(level);
        issues = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["issues"] = static_cast<double>(issues);
    state.counters["objects"] = static_cast<double>(
        level.dog_positions.size() + level.block_positions.size() + level.weight_positions.size());
}

void BM_ReviewSpread(benchmark::State& state) { run_review(state, spread_level()); }
BENCHMARK(BM_ReviewSpread);
void BM_ReviewPile(benchmark::State& state) { run_review(state, pile_level()); }
BENCHMARK(BM_ReviewPile);
void BM_ReviewCampaign(benchmark::State& state) { run_review(state, largest_campaign_level()); }
BENCHMARK(BM_ReviewCampaign);

khv::bench::Figures run_review_suite() {
    auto results = khv::bench::run_benchmarks("BM_Review");
    const auto ms = [&](const char* name) { return results[name].real_ns_per_iteration / 1e6; };
    khv::bench::Figures f;
    f.emplace_back("campaign_objects", results["BM_ReviewCampaign"].counters["objects"]);
    f.emplace_back("review_campaign_ms", ms("BM_ReviewCampaign"));
    f.emplace_back("largest_objects", results["BM_ReviewSpread"].counters["objects"]);
    f.emplace_back("review_largest_spread_ms", ms("BM_ReviewSpread"));
    f.emplace_back("largest_spread_issues", results["BM_ReviewSpread"].counters["issues"]);
    f.emplace_back("review_largest_pile_ms", ms("BM_ReviewPile"));
    f.emplace_back("largest_pile_issues", results["BM_ReviewPile"].counters["issues"]);
    f.emplace_back("review_worst_ms",
                   std::max({ms("BM_ReviewSpread"), ms("BM_ReviewPile"), ms("BM_ReviewCampaign")}));
    return f;
}

}  // namespace

KHV_BENCH_SUITE(review, "The editor's layout review on the largest legal levels and a campaign level",
                run_review_suite);
