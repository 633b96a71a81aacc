#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace khv::game {

// The interface languages of the game and the rule that turns any locale text into one of them.
// Stateless: constants and class-level operations only.
class GameLocalization {
public:
    static constexpr std::size_t LOCALE_COUNT = 13;
    // In the order of the language picker.
    static constexpr std::array<std::string_view, LOCALE_COUNT> SUPPORTED_LOCALES = {
        "ru", "en", "zh_CN", "hi", "es", "fr", "ar", "pt", "bn", "ur", "id", "de", "ja"};
    // Each language's own name, shown as it stands (never through the translation lookup).
    static constexpr std::array<std::string_view, LOCALE_COUNT> LANGUAGE_NAMES = {
        "Русский", "English", "简体中文",         "हिन्दी",   "Español", "Français", "العربية", "Português",
        "বাংলা",   "اردو",    "Bahasa Indonesia", "Deutsch", "日本語"};

    GameLocalization() = delete;

    // Trims surrounding blanks, turns "-" into "_" and lower-cases; the part before the first "_" is the
    // language. "zh" gives "zh_CN", a supported language gives itself (pt_BR gives "pt"), anything
    // else (the empty text included) gives "en".
    static std::string normalize_locale(std::string_view locale);
    // The supported locale code for `locale` by the same rule, or nothing when its language is none of
    // the 13 (where normalize_locale falls back to "en").
    static std::optional<std::string> supported_locale(std::string_view locale);
    // Normalises `locale`, makes it the active locale of the translation lookup and returns it.
    static std::string apply_locale(std::string_view locale);
    // The index of a supported locale code in SUPPORTED_LOCALES, -1 for any other text.
    static int locale_index(std::string_view code);
};

}  // namespace khv::game
