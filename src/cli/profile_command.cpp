#include <cstdio>

#include "cli/args.h"
#include "cli/command.h"
#include "game/levels/player_profile.h"

namespace {

using khv::game::PlayerProfile;

const char* state_words(PlayerProfile::FileState state) {
    switch (state) {
        case PlayerProfile::FileState::READ:
            return "read";
        case PlayerProfile::FileState::MISSING:
            return "missing";
        case PlayerProfile::FileState::UNREADABLE:
            return "unreadable (it is kept as it is)";
        case PlayerProfile::FileState::DAMAGED:
            return "damaged";
    }
    return "damaged";
}

// `profile show [FILE]`: loads the player's profile (or FILE) as the game does, falling back to the
// backup and repairing key by key, and prints the text the game would save. Nothing is written. When the
// file did not read, standard error says whether it is missing, unreadable or damaged and what was shown
// instead. The exit code is 1 when an unreadable or damaged file left only the defaults to show, 0 when
// the file or its backup was shown or the file is missing.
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
    if (profile.profile_state == PlayerProfile::FileState::READ) return 0;
    const bool from_backup = profile.backup_state == PlayerProfile::FileState::READ;
    std::fprintf(stderr, "khvostoboi profile: %s is %s; shown: %s\n", profile.path.c_str(),
                 state_words(profile.profile_state),
                 from_backup ? ("the backup " + profile.backup_path()).c_str() : "the defaults");
    return from_backup || profile.profile_state == PlayerProfile::FileState::MISSING ? 0 : 1;
}

}  // namespace

KHV_COMMAND(profile, "profile show [FILE]", "Prints the player's profile as the game loads and saves it",
            run_profile);
