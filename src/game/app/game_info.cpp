/*
 * Settles where the game's content lives and gives the platform layer the game's identity at
 * start. The environment and the executable's folder are read in configure_platform, while
 * choose_content_dir turns those two strings into one path and looks at the disk only for the
 * copies near the executable.
 */
#include "game/app/game_info.h"

#include "platform/core/environment.h"
#include "platform/io/files.h"

namespace khv::game {

using platform::Files;

std::string_view GameInfo::version() { return KHV_VERSION; }

std::string_view GameInfo::source_content_dir() { return KHV_SOURCE_CONTENT_DIR; }

std::string GameInfo::choose_content_dir(const std::string& from_environment,
                                         const std::string& executable_dir) {
    // An override wins outright, without the levels/campaign check the candidates below must pass.
    if (!from_environment.empty()) return from_environment;
    if (!executable_dir.empty()) {
        // A content folder counts only when it holds the campaign: a stray "content" folder beside a
        // copied binary is not the game's.
        const std::string installed =
            Files::join(executable_dir, "../share/" + std::string(APPLICATION_NAME) + "/content");
        for (const std::string& candidate : {installed, Files::join(executable_dir, "content")})
            if (Files::is_folder(Files::join(candidate, "levels/campaign"))) return candidate;
    }
    return std::string(source_content_dir());
}

void GameInfo::configure_platform() {
    // The prefix goes in before the CONTENT_DIR lookup below, which depends on it to find
    // KHVOSTOBOI_CONTENT_DIR.
    platform::Environment::set_prefix(std::string(ENVIRONMENT_PREFIX));
    Files::set_application_name(std::string(APPLICATION_NAME));
    Files::set_content_dir(
        choose_content_dir(platform::Environment::get("CONTENT_DIR"), Files::executable_dir()));
}

}  // namespace khv::game
