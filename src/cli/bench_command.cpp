// khvostoboi bench NAME: runs the benchmark program built beside this binary (khvostoboi-bench), which
// keeps Google Benchmark and the comparison libraries out of the game itself.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/command.h"
#include "platform/io/files.h"

namespace khv::cli {

namespace {

int run_bench(std::span<const std::string> args) {
    const std::string program = platform::Files::join(platform::Files::executable_dir(), "khvostoboi-bench");
    std::vector<char*> argv;
    std::string name = "khvostoboi-bench";
    argv.push_back(name.data());
    std::vector<std::string> words(args.begin(), args.end());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), argv.data());
    std::fprintf(
        stderr,
        "khvostoboi bench: cannot run %s (%s); the benchmarks are built with the game, not installed\n",
        program.c_str(), std::strerror(errno));
    return 2;
}

}  // namespace

}  // namespace khv::cli

KHV_COMMAND(bench, "bench NAME", "Runs a named benchmark suite and prints its figures", khv::cli::run_bench);
