#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/desktop_preferences.h"
#include "platform/io/error_code.h"

namespace khv::game {

// The best result on one campaign level: the most stars ever earned (1 to 3) and the fewest shots of any
// win (0 to 20); the two may come from different wins.
struct LevelResult {
    int stars = 0;
    int shots = 0;
    bool operator==(const LevelResult&) const = default;
};

// The player's persisted state: sandbox heroes, sound, language, campaign results, rewards and the
// desktop preferences. Stored as one compact JSON object in `path`; a ".tmp" sibling exists while it is
// written and a ".bak" sibling keeps the last readable profile before the latest save. Main thread only;
// file access is synchronous.
class PlayerProfile {
public:
    // What reading one profile file found.
    enum class FileState {
        READ,        // a readable profile
        MISSING,     // no file there
        UNREADABLE,  // a file that could not be opened or read (permissions, an I/O error): kept intact
        DAMAGED,     // too large, not JSON, not an object, or without "version" 1: replaced by the next save
    };

    // The largest profile file that is read; a longer one counts as damaged.
    static constexpr std::size_t MAX_FILE_BYTES = 65536;
    static constexpr std::string_view FILE_NAME = "profile.json";
    static constexpr std::string_view TEMP_SUFFIX = ".tmp";
    static constexpr std::string_view BACKUP_SUFFIX = ".bak";
    static constexpr int MAX_SHOTS = 20;

    // profile.json in the per-user data directory (read from the environment on each call).
    static std::string DEFAULT_PATH();

    // An empty path makes an in-memory profile that is never read or written.
    explicit PlayerProfile(std::string path = DEFAULT_PATH());

    std::string path;
    std::string cat_id = "classic";
    std::string dog_id = "scout";
    bool sound_muted = false;
    double music_volume = 1.0;    // 0 to 1
    double effects_volume = 1.0;  // 0 to 1
    std::string locale = "ru";
    std::map<std::string, LevelResult, std::less<>> results;  // level id to best result
    std::vector<std::string> rewards;                         // in the order earned, each once
    DesktopPreferences desktop;
    platform::ErrorCode last_error = platform::ErrorCode::SUCCESS;
    // What the last load_data found at `path` and, when that was not READ, at the backup.
    FileState profile_state = FileState::MISSING;
    FileState backup_state = FileState::MISSING;

    std::string temp_path() const { return path + std::string(TEMP_SUFFIX); }
    std::string backup_path() const { return path + std::string(BACKUP_SUFFIX); }

    // Resets every field but `path` to its default, then takes over the profile file, or its backup when
    // the file is damaged or unreadable, repairing each key on its own. Silent: both failing leaves the
    // defaults. `profile_state` and `backup_state` tell what was found.
    void load_data();
    // Writes the profile: temporary file, backup of the current readable file, rename over the profile.
    // The result is also kept in `last_error`. An empty path succeeds without touching any file. While the
    // profile file that the last load could not read is still there, nothing is written and its read
    // error is returned: the file may hold results this profile never saw.
    platform::ErrorCode save_data();

    // The stored stars of a level, 0 without a record.
    int stars_for(std::string_view level_id) const;
    // The stored fewest shots of a level, -1 without a record.
    int best_shots_for(std::string_view level_id) const;
    bool has_reward(std::string_view reward_id) const;

    // Merges a campaign win into the results (most stars, fewest shots), grants the rewards it earns and
    // saves. INVALID_PARAMETER, with nothing changed or written, for an empty id, shots outside 0..20 or
    // stars outside 1..3.
    platform::ErrorCode record_win(std::string_view level_id, int shots, int stars);
    // Grants "yard_author" (once) and saves.
    platform::ErrorCode record_editor_win();

    // The object that save_data writes, keys in ascending order.
    nlohmann::json to_data() const;
    // The compact text of to_data(), as save_data writes it.
    std::string to_text() const;
    // A profile file as a dictionary, or nothing when it counts as damaged: missing, unreadable, larger
    // than MAX_FILE_BYTES, not JSON, not an object, or without "version" 1. `state` gets which of these;
    // `text`, when given, the bytes that were read.
    static std::optional<nlohmann::json> read_profile_file(const std::string& file_path,
                                                           FileState* state = nullptr,
                                                           platform::ErrorCode* read_error = nullptr,
                                                           std::string* text = nullptr);
    // The same for the text of a profile file. A number too large for a double and a value nested deeper
    // than the reader's limit read as null, a bad value of their own key, so they never cost the file.
    static std::optional<nlohmann::json> parse_profile_text(std::string_view text);
    // Takes over a dictionary read from a profile file key by key (the loading rules), then grants the
    // rewards the results already earn. Fields are reset to their defaults first.
    void load_dictionary(const nlohmann::json& data);

private:
    void _reset();
    // The read error of a profile file that load_data found but could not read; SUCCESS otherwise.
    platform::ErrorCode _unread_error = platform::ErrorCode::SUCCESS;
};

}  // namespace khv::game
