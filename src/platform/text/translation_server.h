#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/signal.h"
#include "platform/text/po_catalog.h"

namespace khv::platform {

// The translation lookup of the running program: one catalog per locale and the active locale.
// Source texts are written in the source language; a locale without a catalog, or a text without an
// entry in the active catalog, shows the source text. Main thread only.
class TranslationServer {
public:
    // The process-wide lookup. On first use it loads every "<locale>.po" of the content's
    // "translations" folder.
    static TranslationServer& singleton();

    // The folder holding the catalogs: "translations" in the application's content folder.
    static std::string default_directory();

    // Loads every "<locale>.po" in `directory`, replacing the catalogs held so far. A catalog that cannot
    // be read or parsed is skipped and named in `problems`; false when there was any problem.
    bool load_directory(const std::string& directory, std::vector<std::string>* problems = nullptr);
    // Adds or replaces the catalog of one locale.
    void add_catalog(const std::string& locale, PoCatalog catalog);
    // Drops every catalog (the active locale stays).
    void clear();

    // Makes `locale` active. Emits `locale_changed` when it differs from the active one.
    void set_locale(std::string_view locale);
    const std::string& locale() const { return _locale; }
    // The locale whose texts are the catalogs' source texts.
    const std::string& source_locale() const { return _source_locale; }
    // Locales with a loaded catalog, sorted.
    std::vector<std::string> loaded_locales() const;
    bool has_catalog(std::string_view locale) const;

    // The active locale's translation of `source`, or `source` itself. The view stays valid until the
    // catalogs are replaced (or, when it is `source`, as long as the caller's text).
    std::string_view translate(std::string_view source) const;
    // The same, for a text that translators see with a context.
    std::string_view translate(std::string_view context, std::string_view source) const;

    // The active locale's form of a counted text for count `n`: `source` is the source text's singular
    // form (the catalogs' key), `source_plural` its plural. A locale without a complete plural entry
    // shows the source language's form, taken from the source locale's own catalog when it has the
    // entry (Russian needs three forms), else `source` for one and `source_plural` for any other count.
    std::string_view translate_plural(std::string_view source, std::string_view source_plural,
                                      std::int64_t n) const;

    // Whether the active locale is written right to left (Arabic, Urdu, Hebrew, Persian...).
    bool is_layout_rtl() const { return is_rtl_locale(_locale); }
    static bool is_rtl_locale(std::string_view locale);

    // `text` between the left-to-right isolate marks U+2066 and U+2069 when the active locale is
    // written right to left, else `text` as it is: counts such as "3 / 20" inside a translated text
    // then read left to right within Arabic or Urdu.
    std::string ltr_isolate(std::string_view text) const;

    Signal<const std::string&> locale_changed;

private:
    TranslationServer();
    const PoCatalog* active_catalog() const;

    std::map<std::string, PoCatalog, std::less<>> _catalogs;
    std::string _locale;
    std::string _source_locale = "ru";
    mutable const PoCatalog* _active = nullptr;
    mutable bool _active_resolved = false;
};

// The active locale's text for a source text: the one way user-visible texts are marked in the code,
// so the catalog check finds them. Write the Russian source text as a literal: tr("Хвостобой").
std::string tr(std::string_view source);

// The active locale's form of a counted text, to be filled in with the count by the caller:
// tr_n(singular, plural, shots) with both Russian source forms written as literals, so the catalog
// check finds them; the singular is the key of the catalogs' plural entries.
std::string tr_n(std::string_view source, std::string_view source_plural, std::int64_t n);

// Marks a source text for the catalogs without looking it up, for tables of constants; look the text up
// with tr() where it is shown: constexpr std::array LABELS = {tr_noop("Дерево"), ...}.
constexpr std::string_view tr_noop(std::string_view source) { return source; }

}  // namespace khv::platform
