#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/plural_rule.h"

namespace khv::platform {

// One gettext PO catalog: source texts (msgid) mapped to their translations (msgstr).
// Entries that a translation tool marks fuzzy, entries with an empty translation, obsolete entries
// ("#~") and the header (the empty msgid) are left out, so the lookup falls back to the source text.
// Plural entries (msgid_plural, msgstr[N]) answer a counted lookup with the form that the header's
// Plural-Forms rule picks, and a plain lookup with their first form; a plural entry that lacks one of
// its forms is left out whole. Entries with a context (msgctxt) are kept apart from context-free ones
// and never answer a plain lookup.
class PoCatalog {
public:
    // Catalogs larger than this are refused before they are parsed.
    static constexpr std::size_t MAX_FILE_BYTES = 4u << 20;

    // Parses PO text. Nothing on a syntax error, bad escape, invalid UTF-8 or a malformed Plural-Forms
    // header; `error` (when given) then names the line and the fault.
    static std::optional<PoCatalog> parse(std::string_view text, std::string* error = nullptr);
    // Reads and parses a file of at most MAX_FILE_BYTES.
    static std::optional<PoCatalog> load(const std::string& path, std::string* error = nullptr);

    // The translation of `source`, or nothing when the catalog has no usable entry for it.
    std::optional<std::string_view> find(std::string_view source) const;
    std::optional<std::string_view> find(std::string_view context, std::string_view source) const;
    // The form of the plural entry for `source` that count `n` takes, or nothing when the catalog has no
    // complete plural entry for it.
    std::optional<std::string_view> find_plural(std::string_view source, std::uint64_t n) const;
    // Every form of the plural entry for `source`, empty when there is none.
    const std::vector<std::string>& plural_forms(std::string_view source) const;
    std::size_t size() const { return _entries.size() + _plurals.size(); }
    // The header's plural rule (two forms, "n != 1", when the header names none).
    const PluralRule& plural_rule() const { return _plural_rule; }
    // The "Language:" field of the header, empty when there is none.
    const std::string& language() const { return _language; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> _entries;
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> _plurals;
    PluralRule _plural_rule;
    std::string _language;
};

}  // namespace khv::platform
