/*
 * Turns a role and weight into an open font face, and picks roles for scripts and single
 * characters. A request is first reduced to a weight that has a file or axis value, then looked up
 * among the open faces; on a miss the file name is searched in an index of the root folders and
 * the face is loaded. Both successes and failures are remembered, so each role and weight is
 * loaded at most once. Any role that cannot be opened falls back to the interface face.
 */
#include "platform/text/font_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <hb.h>

#include "platform/core/environment.h"
#include "platform/io/files.h"

namespace khv::platform {
namespace {

// The order is also the search order of face_for_codepoint, so the fallback face comes last. COUNT
// is no real role and is left out.
constexpr FontLibrary::Role ALL_ROLES[] = {FontLibrary::Role::INTERFACE, FontLibrary::Role::ARABIC,
                                           FontLibrary::Role::URDU,      FontLibrary::Role::DEVANAGARI,
                                           FontLibrary::Role::BENGALI,   FontLibrary::Role::CJK_SC,
                                           FontLibrary::Role::CJK_JP,    FontLibrary::Role::FALLBACK};

// Static families have two files; the interface family is one variable file.
int file_weight(FontLibrary::Role role, int weight) {
    // The result is part of the cache key, so static weights share entries: 500 becomes 400 and
    // 650 becomes 700. The interface face gets one entry for each distinct weight asked for.
    if (role == FontLibrary::Role::INTERFACE) return std::clamp(weight, 100, 900);
    return weight >= 600 ? 700 : 400;
}

}  // namespace

FontLibrary& FontLibrary::singleton() {
    // Allocated once and never deleted, so the faces it hands out stay valid through program exit.
    static FontLibrary* library = new FontLibrary(default_roots());
    return *library;
}

std::vector<std::string> FontLibrary::default_roots() {
    std::vector<std::string> roots;
    // An override folder replaces the usual places: it must hold every face.
    if (std::string dir = Environment::get("FONT_DIR"); !dir.empty()) return {dir};
    // Without the check an empty content folder would turn into the absolute path /assets/fonts.
    if (!Files::content_dir().empty()) roots.push_back(Files::content_dir() + "/assets/fonts");
    roots.emplace_back("/usr/share/fonts");
    roots.emplace_back("/usr/local/share/fonts");
    return roots;
}

std::string FontLibrary::file_name(Role role, int weight) {
    // Must stay the same limit as in file_weight, or a face cached as bold could come from the
    // regular file.
    const bool bold = weight >= 600;
    switch (role) {
        case Role::INTERFACE:
            return "Inter-roman.var.ttf";
        case Role::ARABIC:
            return bold ? "NotoSansArabic-Bold.ttf" : "NotoSansArabic-Regular.ttf";
        case Role::URDU:
            return bold ? "NotoNastaliqUrdu-Bold.ttf" : "NotoNastaliqUrdu-Regular.ttf";
        case Role::DEVANAGARI:
            return bold ? "NotoSansDevanagari-Bold.ttf" : "NotoSansDevanagari-Regular.ttf";
        case Role::BENGALI:
            return bold ? "NotoSansBengali-Bold.ttf" : "NotoSansBengali-Regular.ttf";
#if defined(__EMSCRIPTEN__)
        // The browser build ships the two faces it uses cut out of the collection, each one file.
        case Role::CJK_SC:
            return bold ? "NotoSansCJKsc-Bold.otf" : "NotoSansCJKsc-Regular.otf";
        case Role::CJK_JP:
            return bold ? "NotoSansCJKjp-Bold.otf" : "NotoSansCJKjp-Regular.otf";
#else
        case Role::CJK_SC:
        // Both roles read the same collection file; face_index tells them apart.
        case Role::CJK_JP:
            return bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
#endif
        case Role::FALLBACK:
            return bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf";
        case Role::COUNT:
            break;
    }
    return {};
}

int FontLibrary::face_index(Role role) {
#if defined(__EMSCRIPTEN__)
    (void)role;
    // Each file holds a single face here, so an index into the collection would not exist.
    return 0;
#endif
    // The Noto Sans CJK collection holds JP, KR, SC, TC, HK in that order.
    if (role == Role::CJK_JP) return 0;
    if (role == Role::CJK_SC) return 2;
    return 0;
}

void FontLibrary::index_files() {
    if (_indexed) return;
    // Set before the walk, so the folders are scanned once per library. Files added afterwards are
    // not noticed.
    _indexed = true;
    namespace fs = std::filesystem;
    for (const auto& root : _roots) {
        // The error-code overloads keep a missing or unreadable folder from throwing; it just adds
        // no files.
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
             end;
             it != end; it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file(ec)) continue;
            // The first root that has a name wins: the override folder shadows the system's files.
            _files.try_emplace(it->path().filename().string(), it->path().string());
        }
    }
}

std::string FontLibrary::find_file(const std::string& name) {
    index_files();
    const auto it = _files.find(name);
    return it == _files.end() ? std::string() : it->second;
}

bool FontLibrary::check(std::string* error) {
    std::vector<std::string> problems;
    for (Role role : ALL_ROLES) {
        for (int weight : {400, 700}) {
            const std::string name = file_name(role, weight);
            const std::string path = find_file(name);
            if (path.empty()) {
                const std::string line = "font file " + name +
                                         " not found (install the Debian font packages of "
                                         "debian-packages.txt, or put it in $" +
                                         Environment::prefix() + "FONT_DIR)";
                // Several role and weight pairs share a file: the interface face has one for both
                // weights, and the two CJK roles can share a collection. Each missing file is
                // listed once.
                if (std::find(problems.begin(), problems.end(), line) == problems.end())
                    problems.push_back(line);
            }
        }
    }
    // The interface face opens now: it draws every text.
    if (problems.empty() && !face(Role::INTERFACE, 400))
        problems.push_back("the interface font cannot be opened");
    if (error) {
        // Cleared on success too, so the caller finds no old text in it. Several problems are
        // joined one per line.
        error->clear();
        for (const auto& p : problems) *error += (error->empty() ? "" : "\n") + p;
    }
    return problems.empty();
}

// Weight is normalised before the key is built. For example, BENGALI at 650 looks up 700; if its
// file cannot be opened, the call repeats with INTERFACE at 700. That second call returns null
// instead of recursing when it fails as well.
FontFace* FontLibrary::face(Role role, int weight) {
    weight = file_weight(role, weight);
    const std::pair<int, int> key{static_cast<int>(role), weight};
    if (auto it = _faces.find(key); it != _faces.end()) return it->second.get();
    // The first lookup inserts false, so a load is attempted; after a failure the entry is true
    // and later calls go straight to the fallback without touching the disk or printing again.
    if (!_failed[key]) {
        const std::string path = find_file(file_name(role, weight));
        std::string why;
        auto loaded = path.empty() ? nullptr : FontFace::load(path, face_index(role), weight, &why);
        if (loaded) {
            // The map owns the face and entries are never removed, so callers may keep the raw
            // pointer as long as the library lives.
            FontFace* raw = loaded.get();
            _faces.emplace(key, std::move(loaded));
            return raw;
        }
        _failed[key] = true;
        std::fprintf(stderr, "Font for text cannot be opened: %s\n",
                     why.empty() ? file_name(role, weight).c_str() : why.c_str());
    }
    return role == Role::INTERFACE ? nullptr : face(Role::INTERFACE, weight);
}

FontLibrary::Role FontLibrary::role_for_script(uint32_t hb_script, std::string_view language) {
    const auto script = static_cast<hb_script_t>(hb_script);
    // Only the first two letters count, so "ja-JP" matches as well; a shorter or empty language
    // simply does not match.
    const bool japanese = language.substr(0, 2) == "ja";
    switch (script) {
        case HB_SCRIPT_ARABIC:
            return language.substr(0, 2) == "ur" ? Role::URDU : Role::ARABIC;
        case HB_SCRIPT_DEVANAGARI:
            return Role::DEVANAGARI;
        case HB_SCRIPT_BENGALI:
            return Role::BENGALI;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO:
            // Chinese and Japanese share these characters, so the language decides. Kana below is
            // Japanese whatever the language says.
            return japanese ? Role::CJK_JP : Role::CJK_SC;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return Role::CJK_JP;
        case HB_SCRIPT_HANGUL:
            return Role::CJK_SC;
        default:
            // Also taken by scripts that have no face of their own; face_for_codepoint can then
            // search the other faces by character.
            return Role::INTERFACE;
    }
}

FontFace* FontLibrary::face_for_codepoint(uint32_t codepoint, Role preferred, int weight) {
    // This may already be the interface face, when the preferred role's file could not be opened.
    FontFace* first = face(preferred, weight);
    if (first && first->has_glyph(codepoint)) return first;
    for (Role role : ALL_ROLES) {
        if (role == preferred) continue;
        // Faces open as the search reaches them, so a character that none of them has opens every
        // role at this weight.
        FontFace* candidate = face(role, weight);
        if (candidate && candidate->has_glyph(codepoint)) return candidate;
    }
    // Null only when neither the preferred face nor the interface face could be opened, so callers
    // must check.
    return first;
}

}  // namespace khv::platform
