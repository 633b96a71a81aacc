/*
 * Reduces any locale text to a bare language, matches it against the supported codes and hands the
 * result to the translation lookup. Unsupported languages become "en" in normalize_locale only.
 */
#include "game/data/game_localization.h"

#include <algorithm>

#include "platform/text/translation_server.h"

namespace khv::game {

namespace {

// The lower-case language part of a locale text: before the first "_" or "-", blanks around it gone.
std::string language_of(std::string_view locale) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!locale.empty() && blank(locale.front())) locale.remove_prefix(1);
    while (!locale.empty() && blank(locale.back())) locale.remove_suffix(1);
    std::string text(locale);
    // Only A to Z are lowered, whatever the system locale: " ZH-Hant " becomes "zh_hant", then
    // "zh".
    for (char& c : text) {
        if (c == '-') c = '_';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Without "_" find gives npos and the whole text is kept; "_x" gives an empty language, which
    // matches nothing.
    return text.substr(0, text.find('_'));
}

}  // namespace

std::optional<std::string> GameLocalization::supported_locale(std::string_view locale) {
    const std::string language = language_of(locale);
    // The list holds "zh_CN" but no bare "zh", so Chinese is mapped before the search.
    if (language == "zh") return "zh_CN";
    // Only bare language codes can match: "zh_CN" is reached through "zh" above.
    if (std::find(SUPPORTED_LOCALES.begin(), SUPPORTED_LOCALES.end(), language) != SUPPORTED_LOCALES.end()) {
        return language;
    }
    return std::nullopt;
}

std::string GameLocalization::normalize_locale(std::string_view locale) {
    return supported_locale(locale).value_or("en");
}

std::string GameLocalization::apply_locale(std::string_view locale) {
    std::string code = normalize_locale(locale);
    platform::TranslationServer::singleton().set_locale(code);
    return code;
}

int GameLocalization::locale_index(std::string_view code) {
    // An exact match: "pt_BR" and "zh" give -1 here, so normalise such texts first.
    const auto it = std::find(SUPPORTED_LOCALES.begin(), SUPPORTED_LOCALES.end(), code);
    return it == SUPPORTED_LOCALES.end() ? -1 : static_cast<int>(it - SUPPORTED_LOCALES.begin());
}

}  // namespace khv::game
