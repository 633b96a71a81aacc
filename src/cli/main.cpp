// khvostoboi: with no arguments plays the game; otherwise runs the named subcommand.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "game/app/game_info.h"

int main(int argc, char** argv) {
    khv::game::GameInfo::configure_platform();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Options without a subcommand (`khvostoboi --headless --frames 10`) belong to `play`.
    std::string name = "play";
    if (!args.empty() && !args.front().starts_with("-")) {
        name = args.front();
        args.erase(args.begin());
    }
    const khv::cli::Command* command = khv::cli::find_command(name);
    if (command == nullptr) {
        std::fprintf(stderr, "khvostoboi: unknown command '%s'; see 'khvostoboi help'\n", name.c_str());
        return 2;
    }
    return command->run(args);
}
