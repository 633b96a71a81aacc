// The costs of the game's text formats on the largest level the game allows (200 dogs, blocks and
// weights): the canonical text and its SHA-256 (the gameplay fingerprint), strict parsing, and
// nlohmann's own dump as a yardstick measured side by side.
#include <string>

#include <benchmark/benchmark.h>

#include "bench_suite.h"
#include "platform/io/json.h"
#include "platform/io/sha256.h"

namespace {

using khv::platform::Json;
using khv::platform::Sha256;
using nlohmann::json;

// Built by hand as plain JSON, because the benchmarks below only write, hash and parse it. They
// call this outside their timed loops, so its cost never reaches a figure.
json largest_level() {
    auto points = [](double x0, double dx) {
        json list = json::array();
        // Point i is (x0 + i * dx, 620 - i * 0.37), so most coordinates carry a fraction to be
        // formatted. The last dog, i = 199, stands at (1236.3, 546.37).
        for (int i = 0; i < 200; ++i) list.push_back(json::array({x0 + i * dx, 620.0 - i * 0.37}));
        return list;
    };
    json ids = json::array();
    // A nonzero remainder picks wood, so 0, 3, 6 and so on are glass: 67 glass and 133 wood.
    for (int i = 0; i < 200; ++i) ids.push_back(i % 3 ? "wood" : "glass");
    // nlohmann reads this brace list as an object because each element is a pair that starts with
    // a string. One list of 200 strings fills five keys, which matters for size only.
    return {{"title", "Большой двор"},
            {"shots", 20},
            {"biome", "glacier"},
            {"tutorial", ""},
            {"par_shots", 5},
            {"dog_positions", points(400.5, 4.2)},
            {"block_positions", points(401.25, 4.1)},
            {"block_sizes", points(20.0, 0.1)},
            {"weight_positions", points(410.0, 4.15)},
            {"block_materials", ids},
            {"dog_house_materials", ids},
            {"dog_house_types", ids},
            {"cat_sequence", ids},
            {"dog_kinds", ids}};
}

void BM_IoCanonicalText(benchmark::State& state) {
    const json level = largest_level();
    for (auto _ : state) benchmark::DoNotOptimize(Json::canonical_text(level));
    // Counted after the timed loop; run_io looks this counter up by the name "bytes".
    state.counters["bytes"] = static_cast<double>(Json::canonical_text(level)->size());
}
BENCHMARK(BM_IoCanonicalText);

void BM_IoNlohmannDump(benchmark::State& state) {
    const json level = largest_level();
    for (auto _ : state) benchmark::DoNotOptimize(level.dump());
}
BENCHMARK(BM_IoNlohmannDump);

void BM_IoFingerprint(benchmark::State& state) {
    const json level = largest_level();
    // Each pass writes the canonical text again before hashing it, so this time covers both steps.
    for (auto _ : state) benchmark::DoNotOptimize(Sha256::hex_digest(*Json::canonical_text(level)));
}
BENCHMARK(BM_IoFingerprint);

void BM_IoStrictParse(benchmark::State& state) {
    const std::string text = *Json::canonical_text(largest_level());
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_IoStrictParse);

void BM_IoNlohmannParse(benchmark::State& state) {
    const std::string text = *Json::canonical_text(largest_level());
    // With no callback and exceptions turned off, nlohmann reports bad text through a discarded
    // value instead of throwing.
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text, nullptr, false));
}
BENCHMARK(BM_IoNlohmannParse);

khv::bench::Figures run_io() {
    auto results = khv::bench::run_benchmarks("BM_Io");
    const double canonical = results["BM_IoCanonicalText"].real_ns_per_iteration;
    const double dump = results["BM_IoNlohmannDump"].real_ns_per_iteration;
    khv::bench::Figures f;
    f.emplace_back("largest_level_bytes", results["BM_IoCanonicalText"].counters["bytes"]);
    f.emplace_back("canonical_text_us", canonical / 1000.0);
    // Above 1 the canonical writer is the slower one: 300 us against 200 us gives 1.5. A dump time
    // of zero gives 0 instead of a division by zero.
    f.emplace_back("canonical_vs_nlohmann_dump_ratio", dump > 0 ? canonical / dump : 0.0);
    const double strict = results["BM_IoStrictParse"].real_ns_per_iteration;
    const double plain = results["BM_IoNlohmannParse"].real_ns_per_iteration;
    f.emplace_back("strict_parse_us", strict / 1000.0);
    f.emplace_back("strict_vs_nlohmann_parse_ratio", plain > 0 ? strict / plain : 0.0);
    f.emplace_back("fingerprint_us", results["BM_IoFingerprint"].real_ns_per_iteration / 1000.0);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(io, "canonical JSON, strict parsing and the fingerprint of the largest level", run_io);
