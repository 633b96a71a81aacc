/*
 * Keeps the list of benchmark suites, runs the one named on the command line and turns Google
 * Benchmark's runs into plain results. Suites add themselves through static registration objects
 * before main starts, and run_bench later finds one by name and prints the figures it returns. A
 * suite may call run_benchmarks, which passes its filter to the library and collects the runs
 * through a reporter. Figures go to stdout and the library's own report to stderr, so the two can
 * be captured apart.
 */
#include "bench_suite.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <span>

#include <benchmark/benchmark.h>

namespace khv::bench {

namespace {

// A function-local static is built on first use, so a registration in another source file can run
// safely before this file's own statics are initialised.
std::vector<Suite>& registry() {
    static std::vector<Suite> list;
    return list;
}

// Collects the runs and also prints them the usual way, to stderr.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(std::map<std::string, Result>& out) : _out(out) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run leaves no entry in the map, though the console report below still shows
            // it.
            if (run.error_occurred) continue;
            Result r;
            r.iterations = run.iterations;
            const double mult = benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The adjusted time is per iteration in the benchmark's own unit. Dividing by the
            // multiplier gives seconds: 2.5 ms is 2.5 / 1e3 = 0.0025 s, or 2,500,000 ns.
            r.real_ns_per_iteration = run.GetAdjustedRealTime() / mult * 1e9;
            r.cpu_ns_per_iteration = run.GetAdjustedCPUTime() / mult * 1e9;
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            _out[run.benchmark_name()] = r;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, Result>& _out;
};

}  // namespace

int run_bench(std::span<const std::string> args) {
    if (args.empty()) {
        std::printf("Usage: khvostoboi bench NAME\n\nSuites:\n");
        for (const Suite& s : suites())
            std::printf("  %-12.*s %.*s\n", static_cast<int>(s.name.size()), s.name.data(),
                        static_cast<int>(s.summary.size()), s.summary.data());
        return args.empty() ? 0 : 2;
    }
    for (const Suite& s : suites()) {
        if (s.name != args.front()) continue;
        const Figures figures = s.run();
        for (const auto& [name, value] : figures) std::printf("%s: %.6g\n", name.c_str(), value);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "khvostoboi bench: no suite named '%s'\n", args.front().c_str());
    return 2;
}

void register_suite(const Suite& suite) { registry().push_back(suite); }

std::vector<Suite> suites() {
    // Sorting a copy leaves the registry in registration order.
    std::vector<Suite> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Suite& a, const Suite& b) { return a.name < b.name; });
    return sorted;
}

std::map<std::string, Result> run_benchmarks(const std::string& filter) {
    // The library is initialised once per process, however many times a suite asks for runs.
    static bool initialized = false;
    if (!initialized) {
        int argc = 1;
        static char name[] = "khvostoboi";  // Google Benchmark keeps argv
        static char* argv[] = {name, nullptr};
        benchmark::Initialize(&argc, argv);
        initialized = true;
    }
    std::map<std::string, Result> results;
    CollectingReporter reporter(results);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter, filter);
    return results;
}

}  // namespace khv::bench
