#include "game/levels/level_library.h"

#include <algorithm>

#include "game/levels/level_record.h"
#include "platform/core/clock.h"
#include "platform/io/files.h"

namespace khv::game {

namespace {

using platform::ErrorCode;
using platform::Files;

// "<unix seconds>_<microseconds since start>": two saves in one second still get different names, and
// a clash within one microsecond is settled by the "_1", "_2" ... suffix.
std::string stamp() {
    return std::to_string(platform::unix_time_seconds()) + "_" + std::to_string(platform::monotonic_usec());
}

bool is_file_in(std::string_view path, const std::string& folder) {
    const std::string prefix = folder + "/";
    if (folder.empty() || !path.starts_with(prefix)) return false;
    const std::string_view name = path.substr(prefix.size());
    const std::string_view extension = LevelRecord::EXTENSION;
    if (name.size() <= extension.size() || !name.ends_with(extension) || name.front() == '.') return false;
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

char32_t next_code_point(std::string_view text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && (extra == 0 || i + extra >= text.size())) {
        ++i;
        return 0xFFFD;
    }
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (size_t k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    return c;
}

// Lower case for the alphabets of the game's languages that have case (Latin, Greek, Cyrillic, Armenian).
char32_t to_lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return 'i';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x460 && c <= 0x481) ||
        (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE))
        return c % 2 == 1 ? c + 1 : c;
    if (c >= 0x531 && c <= 0x556) return c + 0x30;
    return c;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A save in progress writes its temporary file within a moment; one that is older than a minute was left
// by a save that never finished (the game was killed) and is removed.
void remove_if_stale(const std::string& path, int64_t now) {
    const std::optional<int64_t> modified = Files::modified_time(path);
    if (modified && now - *modified > LevelLibrary::STALE_TEMPORARY_SECONDS) Files::remove_file(path);
}

}  // namespace

std::string LevelLibrary::free_path(const std::string& folder, std::string_view prefix,
                                    std::string_view stamp) {
    const std::string base = std::string(prefix) + "_" + std::string(stamp);
    const std::string extension(LevelRecord::EXTENSION);
    std::string path = Files::join(folder, base + extension);
    for (int n = 1; Files::exists(path); ++n)
        path = Files::join(folder, base + "_" + std::to_string(n) + extension);
    return path;
}

std::string LevelLibrary::DIRECTORY() { return Files::join(Files::user_data_dir(), "levels"); }

std::string LevelLibrary::BUILTIN_DIRECTORY() { return LevelRecord::content_path("levels"); }

bool LevelLibrary::is_library_path(std::string_view path) { return is_file_in(path, DIRECTORY()); }

bool LevelLibrary::is_builtin_path(std::string_view path) { return is_file_in(path, BUILTIN_DIRECTORY()); }

std::string LevelLibrary::builtin_path(std::string_view name) {
    return Files::join(BUILTIN_DIRECTORY(), std::string(name) + std::string(LevelRecord::EXTENSION));
}

bool LevelLibrary::natural_less(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            // Compare the runs by value: skip leading zeros, then the longer run is larger, then digit by
            // digit.
            size_t ie = i, je = j;
            while (ie < a.size() && is_digit(a[ie])) ++ie;
            while (je < b.size() && is_digit(b[je])) ++je;
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            if (ie - is != je - js) return ie - is < je - js;
            const int order = a.substr(is, ie - is).compare(b.substr(js, je - js));
            if (order != 0) return order < 0;
            i = ie;
            j = je;
            continue;
        }
        const char32_t ca = to_lower(next_code_point(a, i));
        const char32_t cb = to_lower(next_code_point(b, j));
        if (ca != cb) return ca < cb;
    }
    return a.size() - i < b.size() - j;
}

std::vector<LevelLibrary::Entry> LevelLibrary::list_levels() {
    const std::string folder = DIRECTORY();
    const std::optional<std::vector<std::string>> names = Files::list_files(folder);
    std::vector<Entry> entries;
    if (!names) return entries;
    const int64_t now = platform::unix_time_seconds();
    for (const std::string& name : *names) {
        if (name.starts_with(TEMPORARY_PREFIX)) remove_if_stale(Files::join(folder, name), now);
        if (name.empty() || name.front() == '.') continue;
        const std::string path = Files::join(folder, name);
        std::optional<LevelDefinition> level = load_level(path);
        if (!level) continue;
        std::string title = level->title;
        entries.push_back({path, std::move(title), std::move(*level)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        if (natural_less(x.title, y.title)) return true;
        if (natural_less(y.title, x.title)) return false;
        return x.path < y.path;
    });
    return entries;
}

LevelLibrary::SaveResult LevelLibrary::save_level(const LevelDefinition& level, const std::string& path) {
    if (!level.is_valid()) return {ErrorCode::INVALID_DATA, path};
    if (!path.empty() && !is_library_path(path)) return {ErrorCode::INVALID_PARAMETER, path};
    const std::string folder = DIRECTORY();
    if (const ErrorCode error = Files::make_folder(folder); error != ErrorCode::SUCCESS) return {error, path};
    // A level that has no record text (a title that is not UTF-8, say) is refused before anything is
    // written: an empty file under a level's name would be a level lost.
    const std::string text = LevelRecord::text(level);
    if (text.empty()) return {ErrorCode::INVALID_DATA, path};
    const std::string target = path.empty() ? free_path(folder, "level", stamp()) : path;
    const std::string temporary = free_path(folder, TEMPORARY_PREFIX, stamp());
    // The record goes to a hidden temporary file first, which a rename then moves over the target; a
    // failed step removes the temporary file.
    return {Files::write_file_atomic(target, text, temporary), target};
}

std::optional<LevelDefinition> LevelLibrary::load_level(const std::string& path) {
    if (!is_library_path(path) && !is_builtin_path(path)) return std::nullopt;
    if (!Files::is_file(path)) return std::nullopt;
    std::optional<LevelDefinition> level = LevelRecord::load(path);
    if (!level || !level->is_valid()) return std::nullopt;
    return level;
}

}  // namespace khv::game
