#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/levels/level_definition.h"
#include "platform/io/error_code.h"

namespace khv::game {

// The editor's recovery file: one JSON file holding the current draft, its library path and its dirty
// flag, written (temporary sibling + rename) shortly after each change and read back at the editor's
// next start. The store is never deleted; an empty path disables it.
class EditorDraftStore {
public:
    // The largest recovery file that is read.
    static constexpr size_t MAX_BYTES = 2097152;
    static constexpr int VERSION = 1;

    struct Draft {
        LevelDefinition level;
        std::string current_path;  // a library path, or empty
        bool dirty = true;
    };

    // editor_draft.json in the per-user data directory.
    static std::string DEFAULT_PATH();

    explicit EditorDraftStore(std::string storage_path = DEFAULT_PATH()) : path(std::move(storage_path)) {}

    // Where the recovery file lives; empty disables the store.
    std::string path;

    // Writes the recovery file: SUCCESS without writing when the store is disabled, INVALID_DATA for a
    // level that is not editable; a current path that is not a library path is stored as empty text.
    platform::ErrorCode save_draft(const LevelDefinition& level, std::string_view current_path,
                                   bool dirty) const;
    // The stored draft, or nothing when there is nothing usable (missing, too large, damaged).
    std::optional<Draft> load_draft() const;

    // Keeps a recovery file that exists but cannot be restored (damaged, too large, or written by a newer
    // version of the game) under its path + ".unreadable", replacing an older one there, so that the next
    // `save_draft` does not write over what may still be someone's work. SUCCESS when there is nothing to
    // keep (no store, no file, or a file that restores); otherwise the rename's outcome.
    platform::ErrorCode set_aside_unreadable() const;

    // The canonical text of a recovery file.
    static std::string draft_text(const LevelDefinition& level, std::string_view current_path, bool dirty);
    // Reads the text of a recovery file by the same rules as `load_draft`.
    static std::optional<Draft> parse_draft(std::string_view text);
};

}  // namespace khv::game
