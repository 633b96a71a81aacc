#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace khv::platform {

// Physical key codes: places on the keyboard, numbered as USB HID usage codes (which is also what
// SDL's scancodes are), so stored bindings stay valid between runs, layouts and platforms.
enum class Key : int32_t {
    UNKNOWN = 0,
    A = 4,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    NUM_1 = 30,
    NUM_2,
    NUM_3,
    NUM_4,
    NUM_5,
    NUM_6,
    NUM_7,
    NUM_8,
    NUM_9,
    NUM_0,
    ENTER = 40,
    ESCAPE = 41,
    BACKSPACE = 42,
    TAB = 43,
    SPACE = 44,
    MINUS = 45,
    EQUALS = 46,
    LEFT_BRACKET = 47,
    RIGHT_BRACKET = 48,
    BACKSLASH = 49,
    SEMICOLON = 51,
    APOSTROPHE = 52,
    GRAVE = 53,
    COMMA = 54,
    PERIOD = 55,
    SLASH = 56,
    CAPS_LOCK = 57,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    PRINT_SCREEN = 70,
    SCROLL_LOCK = 71,
    PAUSE = 72,
    INSERT = 73,
    HOME = 74,
    PAGE_UP = 75,
    DELETE = 76,
    END = 77,
    PAGE_DOWN = 78,
    RIGHT = 79,
    LEFT = 80,
    DOWN = 81,
    UP = 82,
    KP_DIVIDE = 84,
    KP_MULTIPLY,
    KP_MINUS,
    KP_PLUS,
    KP_ENTER,
    KP_1 = 89,
    KP_2,
    KP_3,
    KP_4,
    KP_5,
    KP_6,
    KP_7,
    KP_8,
    KP_9,
    KP_0,
    KP_PERIOD,
    MENU = 118,
    LEFT_CTRL = 224,
    LEFT_SHIFT = 225,
    LEFT_ALT = 226,
    LEFT_META = 227,
    RIGHT_CTRL = 228,
    RIGHT_SHIFT = 229,
    RIGHT_ALT = 230,
    RIGHT_META = 231,
    AC_BACK = 270,  // the system back button of phones
};

// The highest physical key code that bindings accept.
constexpr int32_t MAX_KEY_CODE = 511;

// Whether the key is a modifier (Shift, Ctrl, Alt, Meta on either side).
constexpr bool is_modifier_key(Key key) {
    const auto k = static_cast<int32_t>(key);
    return k >= static_cast<int32_t>(Key::LEFT_CTRL) && k <= static_cast<int32_t>(Key::RIGHT_META);
}

// The name a player reads for a physical key ("E", "Space", "Home", "F5"); "" for an unknown code.
std::string key_display_name(Key key);
// The key whose display name is `name`, letters compared without case ("space", "F5", "Back"); where
// two keys share a name (Ctrl, Shift, Alt, Meta) the left one. Nothing for a name no key has.
std::optional<Key> key_from_name(std::string_view name);

}  // namespace khv::platform
