/*
 * Keeps the desktop flags and four key bindings, converts them to and from JSON, and installs the
 * bindings in the input map. Both ways of changing keys, load_data and bind_key, keep them allowed
 * and pairwise different. Neither touches the input map, so a change takes effect only after
 * apply_input runs.
 */
#include "game/data/desktop_preferences.h"

#include <cmath>

#include "platform/input/input_map.h"
#include "platform/input/key.h"
#include "platform/io/json.h"

namespace khv::game {

using platform::ErrorCode;

namespace {

using platform::Key;

// constexpr, because the results serve as case labels below.
constexpr int code(Key key) { return static_cast<int>(key); }

}  // namespace

const DesktopPreferences::Keys DesktopPreferences::DEFAULT_KEYS = {code(Key::E), code(Key::R),
                                                                   code(Key::SPACE), code(Key::HOME)};

bool DesktopPreferences::allowed_key(long long key) {
    if (key >= code(Key::A) && key <= code(Key::Z)) return true;
    // The range runs from 1 to 0, so it relies on the code of 0 coming after those of the other
    // digits.
    if (key >= code(Key::NUM_1) && key <= code(Key::NUM_0)) return true;
    switch (key) {
        case code(Key::SPACE):
        case code(Key::HOME):
        case code(Key::END):
        case code(Key::INSERT):
        case code(Key::DELETE):
        case code(Key::UP):
        case code(Key::DOWN):
        case code(Key::LEFT):
        case code(Key::RIGHT):
            return true;
        default:
            return false;
    }
}

void DesktopPreferences::load_data(const nlohmann::json& value) {
    if (!value.is_object()) return;
    auto is_true = [&](std::string_view key) {
        const auto it = value.find(key);
        return it != value.end() && it->is_boolean() && it->get<bool>();
    };
    fullscreen = is_true("fullscreen");
    // On when absent, unlike the other flags; a stored value that is not a boolean still turns it
    // off.
    screen_shake = !value.contains("screen_shake") || is_true("screen_shake");
    reduced_particles = is_true("reduced_particles");
    material_patterns = is_true("material_patterns");

    // All four keys or none: a single bad entry keeps every binding as it was.
    const auto stored = value.find("keys");
    if (stored == value.end() || !stored->is_array() || stored->size() != keys.size()) return;
    Keys taken{};
    for (size_t i = 0; i < taken.size(); ++i) {
        const auto number = platform::Json::as_number((*stored)[i]);
        // These tests come before the cast: a NaN fails the floor comparison, and an infinity or
        // huge number fails the 1e9 limit, so the conversion stays in range.
        if (!number || std::floor(*number) != *number || std::fabs(*number) > 1e9) return;
        const auto key = static_cast<long long>(*number);
        if (!allowed_key(key)) return;
        // Looks only at entries already taken: for E, R, E, Home the third matches the first and
        // the whole list is dropped.
        for (size_t j = 0; j < i; ++j) {
            if (taken[j] == key) return;
        }
        taken[i] = static_cast<int>(key);
    }
    keys = taken;
}

nlohmann::json DesktopPreferences::to_data() const {
    nlohmann::json data = {{"fullscreen", fullscreen},
                           {"screen_shake", screen_shake},
                           {"reduced_particles", reduced_particles},
                           {"keys", nlohmann::json::array({keys[0], keys[1], keys[2], keys[3]})}};
    if (material_patterns) data["material_patterns"] = true;
    return data;
}

ErrorCode DesktopPreferences::bind_key(int action_index, long long key) {
    if (action_index < 0 || action_index >= static_cast<int>(keys.size()) || !allowed_key(key)) {
        return ErrorCode::INVALID_PARAMETER;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        // The action's own slot is skipped, so binding it to its present key succeeds. Two actions
        // cannot trade keys directly: with the defaults, giving R to "ability" is refused while
        // "restart" holds it, so one must first move to a spare key.
        if (static_cast<int>(i) != action_index && keys[i] == key) return ErrorCode::ALREADY_IN_USE;
    }
    keys[static_cast<size_t>(action_index)] = static_cast<int>(key);
    return ErrorCode::SUCCESS;
}

void DesktopPreferences::apply_input() const {
    platform::InputMap& input = platform::InputMap::singleton();
    for (size_t i = 0; i < ACTIONS.size(); ++i) {
        const std::string action(ACTIONS[i]);
        if (!input.has_action(action)) input.add_action(action);
        // Clearing first lets this run again after a rebind without the old key still answering or
        // events piling up.
        input.action_erase_events(action);
        input.action_add_event(action, *platform::InputMap::key_event(static_cast<Key>(keys[i])));
        if (action == "pause") input.action_add_event(action, *platform::InputMap::key_event(Key::ESCAPE));
        input.action_add_event(action, *platform::InputMap::joy_button_event(PAD_BUTTONS[i]));
    }
}

std::string DesktopPreferences::key_name(int action_index) const {
    if (action_index < 0 || action_index >= static_cast<int>(keys.size())) return {};
    return platform::key_display_name(static_cast<Key>(keys[static_cast<size_t>(action_index)]));
}

}  // namespace khv::game
