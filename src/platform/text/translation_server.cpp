/*
 * Answers text lookups from an ordered map of catalogs keyed by locale name, falling back to the
 * caller's own text when nothing matches. The catalog for the active locale is resolved on the
 * first lookup and kept as a raw pointer into that map, so whatever changes the map or the locale
 * has to clear the resolved flag. Plural lookups have one more step than plain ones: the source
 * locale's own catalog. The free functions at the end copy the found view into a string.
 */
#include "platform/text/translation_server.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/io/files.h"

namespace khv::platform {

TranslationServer::TranslationServer() = default;

TranslationServer& TranslationServer::singleton() {
    // Allocated once and never deleted, so views into its catalogs are not cut off by static
    // destruction at exit.
    static TranslationServer* server = [] {
        auto* s = new TranslationServer();
        s->_locale = s->_source_locale;
        s->load_directory(default_directory());
        return s;
    }();
    return *server;
}

std::string TranslationServer::default_directory() {
    return Files::join(Files::content_dir(), "translations");
}

bool TranslationServer::load_directory(const std::string& directory, std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::map<std::string, PoCatalog, std::less<>> loaded;
    bool ok = true;
    fs::directory_iterator it(directory, ec);
    // Returning here leaves the catalogs already held in place; only a directory that can be
    // listed replaces them.
    if (ec) {
        if (problems) problems->push_back("cannot list " + directory + ": " + ec.message());
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& item : it) {
        if (item.path().extension() == ".po" && item.is_regular_file(ec)) files.push_back(item.path());
    }
    // Directory order is unspecified; sorting makes the order of reported problems repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string why;
        auto catalog = PoCatalog::load(path.string(), &why);
        if (!catalog) {
            ok = false;
            if (problems) problems->push_back(why);
            continue;
        }
        loaded.insert_or_assign(path.stem().string(), std::move(*catalog));
    }
    // The new set replaces the old one whole, so a locale whose file failed to load has no catalog
    // afterwards, even if it had one before.
    _catalogs = std::move(loaded);
    _active_resolved = false;
    return ok;
}

void TranslationServer::add_catalog(const std::string& locale, PoCatalog catalog) {
    _catalogs.insert_or_assign(locale, std::move(catalog));
    // A new catalog can change the choice: with "pt_BR" active and resolved to "pt", adding
    // "pt_BR" must take over.
    _active_resolved = false;
}

void TranslationServer::clear() {
    _catalogs.clear();
    _active_resolved = false;
}

void TranslationServer::set_locale(std::string_view locale) {
    if (locale == _locale) return;
    _locale = std::string(locale);
    _active_resolved = false;
    // Emitted last, so handlers that look texts up already get the new locale.
    locale_changed.emit(_locale);
}

std::vector<std::string> TranslationServer::loaded_locales() const {
    std::vector<std::string> out;
    for (const auto& [locale, catalog] : _catalogs) out.push_back(locale);
    return out;
}

bool TranslationServer::has_catalog(std::string_view locale) const { return _catalogs.count(locale) > 0; }

const PoCatalog* TranslationServer::active_catalog() const {
    if (!_active_resolved) {
        _active = nullptr;
        // The source locale keeps a null catalog, since its texts are the keys themselves; its
        // plural forms are reached in translate_plural.
        if (_locale != _source_locale) {
            auto it = _catalogs.find(_locale);
            // "pt_BR" falls back to "pt" when there is no catalog of its own.
            if (it == _catalogs.end())
                it = _catalogs.find(std::string_view(_locale).substr(0, _locale.find('_')));
            if (it != _catalogs.end()) _active = &it->second;
        }
        // A null result is remembered too, so a locale without a catalog is not searched for on
        // every lookup.
        _active_resolved = true;
    }
    return _active;
}

std::string_view TranslationServer::translate(std::string_view source) const {
    if (const PoCatalog* catalog = active_catalog()) {
        if (auto found = catalog->find(source)) return *found;
    }
    return source;
}

std::string_view TranslationServer::translate(std::string_view context, std::string_view source) const {
    if (const PoCatalog* catalog = active_catalog()) {
        if (auto found = catalog->find(context, source)) return *found;
    }
    return source;
}

// The magnitude is computed in unsigned arithmetic, so even the lowest 64-bit value does not
// overflow; -1 becomes 1 and takes the singular.
std::string_view TranslationServer::translate_plural(std::string_view source, std::string_view source_plural,
                                                     std::int64_t n) const {
    // Counts are never negative where they are shown; a negative one takes the form of its size.
    const std::uint64_t count = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (const PoCatalog* catalog = active_catalog()) {
        if (auto found = catalog->find_plural(source, count)) return *found;
    }
    // This is the usual path when the source locale is active, because active_catalog() is then
    // null.
    if (const auto it = _catalogs.find(_source_locale); it != _catalogs.end()) {
        if (auto found = it->second.find_plural(source, count)) return *found;
    }
    return count == 1 ? source : source_plural;
}

bool TranslationServer::is_rtl_locale(std::string_view locale) {
    // A missing separator gives npos, the largest value, so min picks whichever exists: "ar_EG" is
    // cut at 2 to "ar", and plain "ckb" stays whole.
    const std::string_view language = locale.substr(0, std::min(locale.find('_'), locale.find('-')));
    static constexpr std::string_view RTL[] = {"ar", "ur", "he", "fa", "ps", "sd", "ug", "yi", "dv", "ckb"};
    return std::find(std::begin(RTL), std::end(RTL), language) != std::end(RTL);
}

std::string TranslationServer::ltr_isolate(std::string_view text) const {
    if (!is_layout_rtl()) return std::string(text);
    std::string out = "\u2066";
    out.append(text);
    out += "\u2069";
    return out;
}

std::string tr(std::string_view source) {
    // The copy stays valid after the catalogs are replaced, unlike the view from translate().
    return std::string(TranslationServer::singleton().translate(source));
}

std::string tr_n(std::string_view source, std::string_view source_plural, std::int64_t n) {
    return std::string(TranslationServer::singleton().translate_plural(source, source_plural, n));
}

}  // namespace khv::platform
