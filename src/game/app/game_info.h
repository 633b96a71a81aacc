#pragma once

#include <string_view>

namespace khv::game {

// Who the game is: its title (a Russian source text, shown through the translation lookup), the name
// of its per-user data folder, and its version.
class GameInfo {
public:
    static constexpr std::string_view TITLE = "Хвостобой";
    static constexpr std::string_view APPLICATION_NAME = "khvostoboi";
    static std::string_view version();
};

}  // namespace khv::game
