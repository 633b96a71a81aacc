#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace khv::bench {

// Named figures of one run, printed as "name: value", one per line; the headline figure goes last.
using Figures = std::vector<std::pair<std::string, double>>;

// A suite behind `khvostoboi bench NAME`.
struct Suite {
    std::string_view name;
    std::string_view summary;
    Figures (*run)();
};

void register_suite(const Suite& suite);
// `khvostoboi bench NAME`: runs the suite and prints its figures; without a name lists the suites.
int run_bench(std::span<const std::string> args);
std::vector<Suite> suites();

struct SuiteRegistration {
    explicit SuiteRegistration(const Suite& suite) { register_suite(suite); }
};

// The result of one Google Benchmark run.
struct Result {
    double real_ns_per_iteration = 0.0;
    double cpu_ns_per_iteration = 0.0;
    long long iterations = 0;
    std::map<std::string, double> counters;
};

// Runs the registered Google Benchmark benchmarks whose names match `filter` (a regular expression)
// and returns their results by benchmark name. Per-benchmark output is printed to stderr.
std::map<std::string, Result> run_benchmarks(const std::string& filter);

}  // namespace khv::bench

#define KHV_BENCH_SUITE(id, summary, fn) \
    static const ::khv::bench::SuiteRegistration khv_bench_suite_##id({#id, summary, fn})
