/*
 * Converts physical key codes to display names and back. Letters, digits, function keys and keypad
 * digits are computed from their place in a consecutive run of codes, and the other named keys
 * come from a switch. key_from_name has no table of its own: it tries the codes in ascending order
 * through key_display_name, so a new name there can be looked up at once.
 */
#include "platform/input/key.h"

#include <cctype>

namespace khv::platform {

std::string key_display_name(Key key) {
    const auto k = static_cast<int32_t>(key);
    // Works because A to Z are consecutive codes: Key::E is 8, so 'A' + (8 - 4) gives 'E'.
    if (k >= static_cast<int32_t>(Key::A) && k <= static_cast<int32_t>(Key::Z))
        return std::string(1, static_cast<char>('A' + (k - static_cast<int32_t>(Key::A))));
    if (k >= static_cast<int32_t>(Key::NUM_1) && k <= static_cast<int32_t>(Key::NUM_9))
        return std::string(1, static_cast<char>('1' + (k - static_cast<int32_t>(Key::NUM_1))));
    // NUM_0 follows NUM_9 in the codes, so the formula above would turn it into the character
    // after '9'.
    if (key == Key::NUM_0) return "0";
    // F5 is 62, so 62 - 58 + 1 gives "F5".
    if (k >= static_cast<int32_t>(Key::F1) && k <= static_cast<int32_t>(Key::F12))
        return "F" + std::to_string(k - static_cast<int32_t>(Key::F1) + 1);
    // The "Kp " prefix keeps keypad digits apart from the main row, so both can be looked up by
    // name. KP_0 comes after KP_9 and is named in the switch.
    if (k >= static_cast<int32_t>(Key::KP_1) && k <= static_cast<int32_t>(Key::KP_9))
        return "Kp " + std::to_string(k - static_cast<int32_t>(Key::KP_1) + 1);
    switch (key) {
        case Key::ENTER:
            return "Enter";
        case Key::ESCAPE:
            return "Escape";
        case Key::BACKSPACE:
            return "Backspace";
        case Key::TAB:
            return "Tab";
        case Key::SPACE:
            return "Space";
        case Key::MINUS:
            return "-";
        case Key::EQUALS:
            return "=";
        case Key::LEFT_BRACKET:
            return "[";
        case Key::RIGHT_BRACKET:
            return "]";
        case Key::BACKSLASH:
            return "\\";
        case Key::SEMICOLON:
            return ";";
        case Key::APOSTROPHE:
            return "'";
        case Key::GRAVE:
            return "`";
        case Key::COMMA:
            return ",";
        case Key::PERIOD:
            return ".";
        case Key::SLASH:
            return "/";
        case Key::CAPS_LOCK:
            return "CapsLock";
        case Key::PRINT_SCREEN:
            return "Print";
        case Key::SCROLL_LOCK:
            return "ScrollLock";
        case Key::PAUSE:
            return "Pause";
        case Key::INSERT:
            return "Insert";
        case Key::HOME:
            return "Home";
        case Key::PAGE_UP:
            return "PageUp";
        case Key::DELETE:
            return "Delete";
        case Key::END:
            return "End";
        case Key::PAGE_DOWN:
            return "PageDown";
        case Key::RIGHT:
            return "Right";
        case Key::LEFT:
            return "Left";
        case Key::DOWN:
            return "Down";
        case Key::UP:
            return "Up";
        case Key::KP_DIVIDE:
            return "Kp /";
        case Key::KP_MULTIPLY:
            return "Kp *";
        case Key::KP_MINUS:
            return "Kp -";
        case Key::KP_PLUS:
            return "Kp +";
        case Key::KP_ENTER:
            return "Kp Enter";
        case Key::KP_0:
            return "Kp 0";
        case Key::KP_PERIOD:
            return "Kp .";
        case Key::MENU:
            return "Menu";
        // Both sides share one name, so a right-hand modifier turned into a name and back becomes
        // the left one.
        case Key::LEFT_CTRL:
        case Key::RIGHT_CTRL:
            return "Ctrl";
        case Key::LEFT_SHIFT:
        case Key::RIGHT_SHIFT:
            return "Shift";
        case Key::LEFT_ALT:
        case Key::RIGHT_ALT:
            return "Alt";
        case Key::LEFT_META:
        case Key::RIGHT_META:
            return "Meta";
        case Key::AC_BACK:
            return "Back";
        // Codes in the gaps of the enum, such as 50 or 83, end here with an empty name.
        default:
            return {};
    }
}

std::optional<Key> key_from_name(std::string_view name) {
    // Without this check an empty name would equal the empty name of code 1, and that meaningless
    // key would be returned.
    if (name.empty()) return std::nullopt;
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // Ascending order decides shared names: "ctrl" finds LEFT_CTRL (224) before RIGHT_CTRL (228).
    // Starting at 1 leaves out UNKNOWN, and a key numbered above MAX_KEY_CODE could not be found.
    for (int32_t code = 1; code <= MAX_KEY_CODE; ++code) {
        const Key key = static_cast<Key>(code);
        if (same(key_display_name(key), name)) return key;
    }
    return std::nullopt;
}

}  // namespace khv::platform
