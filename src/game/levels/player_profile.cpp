#include "game/levels/player_profile.h"

#include <algorithm>
#include <cmath>

#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/levels/reward_catalog.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace khv::game {

using platform::ErrorCode;
using platform::Files;
using platform::Json;

namespace {

constexpr int PROFILE_VERSION = 1;

// A stored volume: a finite number clamped to 0..1; anything else 1.0.
double read_volume(const nlohmann::json& data, std::string_view key) {
    const auto it = data.find(key);
    if (it == data.end()) return 1.0;
    const auto number = Json::as_number(*it);
    return number ? std::clamp(*number, 0.0, 1.0) : 1.0;
}

double written_volume(double volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0; }

// A stored hero id: the text is looked up and the found record's id kept, so an id that names no hero
// becomes the roster's first. A value of another type names no hero either.
std::string read_hero(const nlohmann::json& data, std::string_view key, bool cat) {
    const auto it = data.find(key);
    std::string text;
    if (it != data.end() && it->is_string()) text = it->get<std::string>();
    return cat ? CharacterCatalog::find_cat(text).id : CharacterCatalog::find_dog(text).id;
}

// A result entry: an object whose "stars" and "shots" (0 when missing) are whole finite numbers, stars
// 1..3 and shots 0..20.
std::optional<LevelResult> read_result(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto whole = [&](std::string_view key) -> std::optional<double> {
        const auto it = entry.find(key);
        if (it == entry.end()) return 0.0;
        const auto number = Json::as_number(*it);
        if (!number || std::floor(*number) != *number) return std::nullopt;
        return number;
    };
    const auto stars = whole("stars");
    const auto shots = whole("shots");
    if (!stars || !shots) return std::nullopt;
    if (*stars < 1 || *stars > 3 || *shots < 0 || *shots > PlayerProfile::MAX_SHOTS) return std::nullopt;
    return LevelResult{static_cast<int>(*stars), static_cast<int>(*shots)};
}

}  // namespace

std::string PlayerProfile::DEFAULT_PATH() { return Files::join(Files::user_data_dir(), FILE_NAME); }

PlayerProfile::PlayerProfile(std::string path_) : path(std::move(path_)) {}

void PlayerProfile::_reset() {
    cat_id = "classic";
    dog_id = "scout";
    sound_muted = false;
    music_volume = 1.0;
    effects_volume = 1.0;
    locale = "ru";
    results.clear();
    rewards.clear();
    desktop = DesktopPreferences();
    last_error = ErrorCode::SUCCESS;
}

std::optional<nlohmann::json> PlayerProfile::read_profile_file(const std::string& file_path, FileState* state,
                                                               ErrorCode* read_error, std::string* text_out) {
    std::string text;
    const ErrorCode code = Files::read_file(file_path, MAX_FILE_BYTES, text);
    if (read_error) *read_error = code;
    FileState found = FileState::READ;
    std::optional<nlohmann::json> data;
    if (code == ErrorCode::FILE_NOT_FOUND) {
        found = FileState::MISSING;
    } else if (code == ErrorCode::FILE_TOO_LARGE) {
        found = FileState::DAMAGED;
    } else if (code != ErrorCode::SUCCESS) {
        found = FileState::UNREADABLE;
    } else {
        data = parse_profile_text(text);
        if (!data) found = FileState::DAMAGED;
    }
    if (state) *state = found;
    if (text_out) *text_out = data ? std::move(text) : std::string();
    return data;
}

std::optional<nlohmann::json> PlayerProfile::parse_profile_text(std::string_view text) {
    if (text.size() > MAX_FILE_BYTES) return std::nullopt;
    platform::JsonParseOptions options;
    options.allow_duplicate_keys = true;  // as other JSON readers do, the last one counts
    options.unreadable_values_as_null = true;
    auto data = Json::parse(text, nullptr, options);
    if (!data || !data->is_object()) return std::nullopt;
    const auto version = data->find("version");
    if (version == data->end()) return std::nullopt;
    const auto number = Json::as_number(*version);
    if (!number || *number != PROFILE_VERSION) return std::nullopt;
    return data;
}

void PlayerProfile::load_data() {
    _reset();
    profile_state = backup_state = FileState::MISSING;
    _unread_error = ErrorCode::SUCCESS;
    if (path.empty()) return;
    ErrorCode read_error = ErrorCode::SUCCESS;
    auto data = read_profile_file(path, &profile_state, &read_error);
    if (profile_state == FileState::UNREADABLE) _unread_error = read_error;
    if (!data) data = read_profile_file(backup_path(), &backup_state);
    if (!data) return;
    load_dictionary(*data);
}

void PlayerProfile::load_dictionary(const nlohmann::json& data) {
    _reset();
    if (!data.is_object()) return;
    cat_id = read_hero(data, "cat", true);
    dog_id = read_hero(data, "dog", false);
    const auto muted = data.find("muted");
    sound_muted = muted != data.end() && muted->is_boolean() && muted->get<bool>();
    music_volume = read_volume(data, "music_volume");
    effects_volume = read_volume(data, "effects_volume");
    const auto stored_locale = data.find("locale");
    locale = stored_locale != data.end() && stored_locale->is_string()
                 ? GameLocalization::normalize_locale(stored_locale->get<std::string>())
                 : "ru";

    const auto stored_desktop = data.find("desktop");
    desktop.load_data(stored_desktop != data.end() ? *stored_desktop : nlohmann::json::object());

    const auto stored_rewards = data.find("rewards");
    if (stored_rewards != data.end() && stored_rewards->is_array()) {
        for (const nlohmann::json& entry : *stored_rewards) {
            if (!entry.is_string()) continue;
            const std::string id = entry.get<std::string>();
            if (RewardCatalog::is_known(id) && !has_reward(id)) rewards.push_back(id);
        }
    }

    const auto stored_results = data.find("results");
    if (stored_results != data.end() && stored_results->is_object()) {
        for (const auto& [level_id, entry] : stored_results->items()) {
            if (const auto result = read_result(entry)) results[level_id] = *result;
        }
    }
    RewardCatalog::synchronize(*this);
}

nlohmann::json PlayerProfile::to_data() const {
    nlohmann::json stored_results = nlohmann::json::object();
    for (const auto& [level_id, result] : results) {
        stored_results[level_id] = {{"shots", result.shots}, {"stars", result.stars}};
    }
    return {
        {"version", PROFILE_VERSION},
        {"cat", cat_id},
        {"dog", dog_id},
        {"muted", sound_muted},
        {"music_volume", written_volume(music_volume)},
        {"effects_volume", written_volume(effects_volume)},
        {"locale", locale},
        {"results", stored_results},
        {"rewards", rewards},
        {"desktop", desktop.to_data()},
    };
}

std::string PlayerProfile::to_text() const { return Json::canonical_text(to_data()).value_or(std::string()); }

ErrorCode PlayerProfile::save_data() {
    last_error = ErrorCode::SUCCESS;
    if (path.empty()) return last_error;

    // A profile that has no JSON text (text that is not UTF-8) or that the reader would refuse as too
    // large is never written: it would replace a readable file with a damaged one.
    const auto text = Json::canonical_text(to_data());
    if (!text || text->size() > MAX_FILE_BYTES) {
        last_error = ErrorCode::INVALID_DATA;
        return last_error;
    }
    // A profile file that could not be read at load may hold results that this profile never took over;
    // it stays as it is until the game can read it.
    if (_unread_error != ErrorCode::SUCCESS && Files::exists(path)) {
        last_error = _unread_error;
        return last_error;
    }
    // On a first run the data folder may not exist yet; a failure here shows as the open error below.
    const std::string folder = Files::parent_folder(path);
    if (!folder.empty() && !Files::is_folder(folder)) Files::make_folder(folder);

    // The temporary file is created afresh (never through a link planted there) and reaches the disk
    // before the rename, so a crash leaves either the old profile or the whole new one under `path`.
    last_error = Files::write_new_file(temp_path(), *text);
    if (last_error != ErrorCode::SUCCESS) return last_error;

    // Only a readable profile becomes the backup: a damaged file never replaces a good backup. The bytes
    // that were read and checked go to the backup the same way as the profile itself, through a
    // temporary sibling and a rename, so a crash never leaves a cut-off backup.
    std::string current;
    if (Files::exists(path) && read_profile_file(path, nullptr, nullptr, &current)) {
        const ErrorCode backed_up =
            Files::write_file_atomic(backup_path(), current, backup_path() + std::string(TEMP_SUFFIX));
        if (backed_up != ErrorCode::SUCCESS) {
            last_error = ErrorCode::FILE_CANT_COPY;
            return last_error;
        }
    }
    last_error = Files::rename_file(temp_path(), path);
    if (last_error == ErrorCode::SUCCESS) Files::sync_folder(path);
    return last_error;
}

int PlayerProfile::stars_for(std::string_view level_id) const {
    const auto it = results.find(level_id);
    return it == results.end() ? 0 : it->second.stars;
}

int PlayerProfile::best_shots_for(std::string_view level_id) const {
    const auto it = results.find(level_id);
    return it == results.end() ? -1 : it->second.shots;
}

bool PlayerProfile::has_reward(std::string_view reward_id) const {
    return std::find(rewards.begin(), rewards.end(), reward_id) != rewards.end();
}

ErrorCode PlayerProfile::record_win(std::string_view level_id, int shots, int stars) {
    if (level_id.empty() || shots < 0 || shots > MAX_SHOTS || stars < 1 || stars > 3) {
        return ErrorCode::INVALID_PARAMETER;
    }
    const auto it = results.find(level_id);
    if (it == results.end()) {
        results.emplace(std::string(level_id), LevelResult{stars, shots});
    } else {
        it->second.stars = std::max(it->second.stars, stars);
        it->second.shots = std::min(it->second.shots, shots);
    }
    RewardCatalog::synchronize(*this);
    return save_data();
}

ErrorCode PlayerProfile::record_editor_win() {
    if (!has_reward(RewardCatalog::EDITOR_REWARD)) rewards.emplace_back(RewardCatalog::EDITOR_REWARD);
    return save_data();
}

}  // namespace khv::game
