/*
 * Saves the editor's draft as versioned JSON and restores it, applying the same editable rule in
 * both directions. A save checks the level, builds the text and replaces the file; a load reads
 * the text and hands it to the parser, which yields a complete draft or nothing. Setting a file
 * aside asks that same load whether the file still restores, so it has to run before the next save
 * replaces the file.
 */
#include "game/levels/editor_draft_store.h"

#include "game/levels/level_data.h"
#include "game/levels/level_library.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace khv::game {

using nlohmann::json;
using platform::ErrorCode;
using platform::Files;

std::string EditorDraftStore::DEFAULT_PATH() {
    return Files::join(Files::user_data_dir(), "editor_draft.json");
}

std::string EditorDraftStore::draft_text(const LevelDefinition& level, std::string_view current_path,
                                         bool dirty) {
    const std::string stored_path =
        LevelLibrary::is_library_path(current_path) ? std::string(current_path) : "";
    const json draft = {{"current_path", stored_path},
                        {"dirty", dirty},
                        {"level", LevelData::to_dictionary(level)},
                        {"version", VERSION}};
    return LevelData::canonical_text(draft);
}

ErrorCode EditorDraftStore::save_draft(const LevelDefinition& level, std::string_view current_path,
                                       bool dirty) const {
    if (path.empty()) return ErrorCode::SUCCESS;
    // Refused before any folder or file is touched, so an earlier recovery file survives a level
    // that `parse_draft` would not take back.
    if (!LevelData::is_editable(level)) return ErrorCode::INVALID_DATA;
    const std::string text = draft_text(level, current_path, dirty);
    if (const std::string folder = Files::parent_folder(path); !folder.empty()) {
        if (const ErrorCode error = Files::make_folder(folder); error != ErrorCode::SUCCESS) return error;
    }
    // Temporary sibling path + ".tmp", then a rename over the recovery file; a failure removes the
    // temporary file and leaves the old recovery file as it was.
    return Files::write_file_atomic(path, text, path + ".tmp");
}

std::optional<EditorDraftStore::Draft> EditorDraftStore::load_draft() const {
    if (path.empty() || !Files::exists(path)) return std::nullopt;
    const std::optional<std::string> text = Files::read_text(path, MAX_BYTES);
    if (!text) return std::nullopt;
    return parse_draft(*text);
}

ErrorCode EditorDraftStore::set_aside_unreadable() const {
    // Only a file is kept: whatever else stands at the path (a folder) makes the writes fail instead.
    if (path.empty() || !Files::is_file(path) || load_draft()) return ErrorCode::SUCCESS;
    return Files::rename_file(path, path + ".unreadable");
}

std::optional<EditorDraftStore::Draft> EditorDraftStore::parse_draft(std::string_view text) {
    // Repeats the limit of `load_draft` because callers can pass text here directly, without a
    // file.
    if (text.size() > MAX_BYTES) return std::nullopt;
    const std::optional<json> parsed = platform::Json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& file = *parsed;
    const auto version = file.find("version");
    const auto level = file.find("level");
    // The comparison is numeric, so 1 and 1.0 both pass, while a version that is not a number
    // gives an empty optional, which also differs from 1.0.
    if (version == file.end() || platform::Json::as_number(*version) != 1.0) return std::nullopt;
    if (level == file.end() || !level->is_object()) return std::nullopt;
    const auto current_path = file.find("current_path");
    const auto dirty = file.find("dirty");
    if (current_path != file.end() && !current_path->is_string()) return std::nullopt;
    if (dirty != file.end() && !dirty->is_boolean()) return std::nullopt;
    std::optional<LevelDefinition> draft_level = LevelData::from_dictionary(*level, true);
    if (!draft_level) return std::nullopt;
    // A missing flag counts as dirty, so the draft is treated as unsaved work rather than as
    // already stored.
    Draft draft{std::move(*draft_level), {}, dirty == file.end() || dirty->get<bool>()};
    // A path outside the library does not spoil the draft: the level is kept and the path stays
    // empty.
    if (current_path != file.end() &&
        LevelLibrary::is_library_path(current_path->get_ref<const std::string&>()))
        draft.current_path = current_path->get<std::string>();
    return draft;
}

}  // namespace khv::game
