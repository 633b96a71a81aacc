/*
 * Prints the command list and the version, as two subcommands registered at the end.
 */
#include <cstdio>

#include "cli/command.h"

namespace {

int run_help(std::span<const std::string> /*args*/) {
    std::printf("Хвостобой: throw cats at dogs.\n\nUsage: khvostoboi [COMMAND] [ARGS...]\n\n");
    std::printf("Without a command the game starts.\n\nCommands:\n");
    for (const auto& c : khv::cli::commands()) {
        // The lengths go in as precisions because a view need not end in a zero byte; a usage over
        // 48 bytes pushes its summary right.
        std::printf("  %-48.*s %.*s\n", static_cast<int>(c.usage.size()), c.usage.data(),
                    static_cast<int>(c.summary.size()), c.summary.data());
    }
    return 0;
}

int run_version(std::span<const std::string> /*args*/) {
    std::printf("khvostoboi %s\n", KHV_VERSION);
    return 0;
}

}  // namespace

KHV_COMMAND(help, "help", "Lists the commands", run_help);
KHV_COMMAND(version, "version", "Prints the game's version", run_version);
