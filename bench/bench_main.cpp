// khvostoboi-bench NAME: the benchmark suites, in a program of their own so that the player's binary
// carries no benchmark library; `khvostoboi bench NAME` runs this program from beside itself.
#include <string>
#include <vector>

#include "bench_suite.h"
#include "game/app/game_info.h"

int main(int argc, char** argv) {
    khv::game::GameInfo::configure_platform();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return khv::bench::run_bench(args);
}
