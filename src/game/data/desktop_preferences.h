#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/input/joypad.h"
#include "platform/io/error_code.h"
#include "platform/text/translation_server.h"

namespace khv::game {

// The desktop-only settings and the key bindings of the four input actions. Lives inside the player
// profile and is stored in its file under "desktop". Key codes are the platform's physical key codes.
class DesktopPreferences {
public:
    using Keys = std::array<int, 4>;

    // By action index.
    static constexpr std::array<std::string_view, 4> ACTIONS = {"ability", "restart", "pause",
                                                                "camera_reset"};
    // Russian source texts, shown through the translation lookup in the settings dialog.
    static constexpr std::array<std::string_view, 4> TITLES = {
        platform::tr_noop("Способность"), platform::tr_noop("Перезапуск"), platform::tr_noop("Пауза"),
        platform::tr_noop("Весь двор")};
    static const Keys DEFAULT_KEYS;  // E, R, Space, Home
    // The game pad's button for each action, after its key; pads are not rebound. The pad's B is the
    // platform's back request, and PAD_LAUNCH throws the cat that the left stick aims (Slingshot).
    static constexpr std::array<platform::JoyButton, 4> PAD_BUTTONS = {
        platform::JoyButton::X, platform::JoyButton::BACK, platform::JoyButton::START,
        platform::JoyButton::Y};
    static constexpr platform::JoyButton PAD_LAUNCH = platform::JoyButton::A;

    bool fullscreen = false;
    bool screen_shake = true;
    bool reduced_particles = false;
    // Blocks and dog houses show a pattern per material (grain, facets, speckles, rivets), for players
    // who cannot tell the materials' colours apart.
    bool material_patterns = false;
    // Invariant: four allowed keys, pairwise different.
    Keys keys = DEFAULT_KEYS;

    // Takes over the flags of a stored "desktop" value and, when all four entries pass, its key list.
    // A value that is not an object changes nothing.
    void load_data(const nlohmann::json& value);
    // The stored form: "fullscreen", "screen_shake", "reduced_particles", "keys", and "material_patterns"
    // only while it is on: a key that readers which do not know it pass over, and a profile that never
    // turned it on is stored as it always was.
    nlohmann::json to_data() const;

    // Letters A-Z, main-row digits 0-9, Space, Home, End, Insert, Delete and the four arrows.
    static bool allowed_key(long long key_code);
    // INVALID_PARAMETER for a bad index or a key that is not allowed, ALREADY_IN_USE when another
    // action holds the key; SUCCESS otherwise (rebinding an action to its own key included). The
    // caller saves the profile.
    platform::ErrorCode bind_key(int action_index, long long key_code);
    // Installs the bindings into the platform's input actions, in action order: each action is created
    // when missing, emptied, and bound to its key; "pause" also answers to Escape; then each gets its
    // pad button (PAD_BUTTONS), so the key stays the first binding.
    void apply_input() const;
    // The display name of the key bound to an action ("E", "Space"); empty for a bad index.
    std::string key_name(int action_index) const;
};

}  // namespace khv::game
