#pragma once

#include <string>
#include <string_view>

namespace khv::game {

// Who the game is: its title (a Russian source text, shown through the translation lookup), the name
// of its per-user data folder, its environment variables' prefix and its version.
class GameInfo {
public:
    static constexpr std::string_view TITLE = "Хвостобой";
    static constexpr std::string_view APPLICATION_NAME = "khvostoboi";
    static constexpr std::string_view ENVIRONMENT_PREFIX = "KHVOSTOBOI_";
    static std::string_view version();

    // Tells the platform whose program it runs, once at start before anything reads a file: the name of
    // the per-user data folder, the environment prefix, and the content folder, which is the first of
    // $KHVOSTOBOI_CONTENT_DIR, an installed copy beside the executable (../share/khvostoboi/content, then
    // ./content) and the source tree the build was made from.
    static void configure_platform();
    // The content folder configure_platform chooses, given the environment's value and the executable's
    // folder (either may be empty).
    static std::string choose_content_dir(const std::string& from_environment,
                                          const std::string& executable_dir);
    // The source tree's content folder of this build.
    static std::string_view source_content_dir();
};

}  // namespace khv::game
