// The editor's recovery file as it may be found on disk: reading never crashes, restores only editable
// drafts with a library path or none, and a restored draft written again reads back the same.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/levels/editor_draft_store.h"
#include "game/levels/level_data.h"
#include "game/levels/level_library.h"

namespace {

using khv::game::EditorDraftStore;
using khv::game::LevelData;
using khv::game::LevelLibrary;

void require(bool holds) {
    if (!holds) std::abort();
}

int run_draft_reader(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto draft = EditorDraftStore::parse_draft(text);
    if (!draft) return 0;
    require(LevelData::is_editable(draft->level));
    require(draft->current_path.empty() || LevelLibrary::is_library_path(draft->current_path));
    const std::string written = EditorDraftStore::draft_text(draft->level, draft->current_path, draft->dirty);
    const auto reread = EditorDraftStore::parse_draft(written);
    require(reread.has_value());
    require(reread->dirty == draft->dirty && reread->current_path == draft->current_path);
    require(EditorDraftStore::draft_text(reread->level, reread->current_path, reread->dirty) == written);
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(draft_reader, run_draft_reader);
