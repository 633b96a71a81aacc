#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_definition.h"
#include "platform/io/error_code.h"

namespace khv::game {

// The player's saved levels ("Мои уровни"): one level record file per level in the folder "levels" of
// the per-user data directory. Saving never leaves a half-written file under a level's name; reading is
// always fresh from the file. Paths outside the folder (subfolders, hidden names, other drives or
// schemes) are refused, so a path from a stored file can never make it read or write anywhere else.
class LevelLibrary {
public:
    struct Entry {
        std::string path;
        std::string title;
        LevelDefinition level;
    };
    struct SaveResult {
        platform::ErrorCode error = platform::ErrorCode::SUCCESS;
        std::string path;
    };

    // The prefix of a save's temporary file in DIRECTORY; hidden, so the listing never shows it.
    static constexpr std::string_view TEMPORARY_PREFIX = ".saving";
    // A temporary file older than this was left by a save that never finished; listing removes it.
    static constexpr int64_t STALE_TEMPORARY_SECONDS = 60;

    // The library folder (read from the environment on every call, like the data directory).
    static std::string DIRECTORY();
    // The game's built-in levels: level_01, kennel_yard and weight_yard.
    static std::string BUILTIN_DIRECTORY();

    // Every readable level of DIRECTORY, by title in natural, case-insensitive order ("Двор 2" before
    // "Двор 10"), equal titles by path. Files that do not read are skipped. Temporary files of saves that
    // never finished (older than STALE_TEMPORARY_SECONDS) are removed on the way.
    static std::vector<Entry> list_levels();
    // Saves a valid level to `path` (a library path), or to a new file when `path` is empty. The target
    // holds its old content or all of the new one. INVALID_DATA, with nothing written, for a level that is
    // not valid or has no record text (a title that is not UTF-8),
    // INVALID_PARAMETER for a path that is not a library path; file failures pass through.
    static SaveResult save_level(const LevelDefinition& level, const std::string& path = {});
    // A valid level read fresh from a library or built-in path; nothing otherwise.
    static std::optional<LevelDefinition> load_level(const std::string& path);

    // DIRECTORY + "/" + a file name that is not hidden, carries the record extension after at least one
    // character, and holds no "/", "\" or ":".
    static bool is_library_path(std::string_view path);
    static bool is_builtin_path(std::string_view path);
    // The path of the built-in level `name` ("level_01").
    static std::string builtin_path(std::string_view name);

    // `folder`/`prefix`_`stamp` with the record extension, or with "_1", "_2"... after the stamp while a
    // file or folder of that name exists.
    static std::string free_path(const std::string& folder, std::string_view prefix, std::string_view stamp);

    // Natural, case-insensitive order of titles: runs of digits compare by value.
    static bool natural_less(std::string_view a, std::string_view b);
};

}  // namespace khv::game
