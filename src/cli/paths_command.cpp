// khvostoboi paths: where this copy of the game reads its content and keeps the player's files.
#include <cstdio>

#include "cli/command.h"
#include "platform/io/files.h"

namespace khv::cli {

namespace {

int run_paths(std::span<const std::string> args) {
    if (!args.empty()) {
        std::fprintf(stderr, "khvostoboi: usage: khvostoboi paths\n");
        return 2;
    }
    std::printf("content: %s\ndata: %s\n", platform::Files::content_dir().c_str(),
                platform::Files::user_data_dir().c_str());
    return 0;
}

}  // namespace

}  // namespace khv::cli

KHV_COMMAND(paths, "paths", "Prints the content folder this copy reads and the player's data folder",
            khv::cli::run_paths);
