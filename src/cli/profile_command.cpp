#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "game/data/player_profile.h"

namespace {

// `profile show [FILE]`: loads the player's profile (or FILE) as the game does, falling back to the
// backup and repairing key by key, and prints the text the game would save. Nothing is written.
int run_profile(std::span<const std::string> words) {
    khv::cli::Args args(words);
    const auto& rest = args.rest();
    if (!args.error().empty() || rest.empty() || rest[0] != "show" || rest.size() > 2) {
        std::fprintf(stderr, "usage: khvostoboi profile show [FILE]\n");
        return 2;
    }
    khv::game::PlayerProfile profile(rest.size() == 2 ? rest[1] : khv::game::PlayerProfile::DEFAULT_PATH());
    profile.load_data();
    std::printf("%s\n", profile.to_text().c_str());
    return 0;
}

}  // namespace

KHV_COMMAND(profile, "profile show [FILE]", "Prints the player's profile as the game loads and saves it",
            run_profile);
