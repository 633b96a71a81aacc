// The profile reader on arbitrary file contents: it never crashes, and what it makes of any text is a
// profile the game can save and read back as itself.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/data/desktop_preferences.h"
#include "game/levels/player_profile.h"

namespace {

using khv::game::DesktopPreferences;
using khv::game::PlayerProfile;

void require(bool holds) {
    if (!holds) std::abort();
}

int run_profile_reader(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PlayerProfile profile("");
    if (const auto dictionary = PlayerProfile::parse_profile_text(text)) profile.load_dictionary(*dictionary);

    // The repaired fields keep their invariants.
    require(profile.music_volume >= 0.0 && profile.music_volume <= 1.0);
    require(profile.effects_volume >= 0.0 && profile.effects_volume <= 1.0);
    for (size_t i = 0; i < profile.desktop.keys.size(); ++i) {
        require(DesktopPreferences::allowed_key(profile.desktop.keys[i]));
        for (size_t j = 0; j < i; ++j) require(profile.desktop.keys[i] != profile.desktop.keys[j]);
    }
    for (const auto& [id, result] : profile.results) {
        require(result.stars >= 1 && result.stars <= 3 && result.shots >= 0 && result.shots <= 20);
    }

    // What the game would save has a text that reads back as the same profile. (Entries written back
    // with both keys may push a file that was at the size bound over it; the save refuses such a text.)
    const std::string saved = profile.to_text();
    require(!saved.empty());
    if (saved.size() <= PlayerProfile::MAX_FILE_BYTES) {
        const auto again = PlayerProfile::parse_profile_text(saved);
        require(again.has_value());
        PlayerProfile reloaded("");
        reloaded.load_dictionary(*again);
        require(reloaded.to_text() == saved);
    }
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(profile_reader, run_profile_reader);
