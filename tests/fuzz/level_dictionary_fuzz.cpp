// Level dictionaries of any shape: reading never crashes, never lets an invalid (or, for drafts, a
// non-editable) level through, and what it accepts writes a dictionary that reads back to the same text.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/levels/level_data.h"
#include "platform/io/json.h"

namespace {

using khv::game::LevelData;

void require(bool holds) {
    if (!holds) std::abort();
}

int run_level_dictionary(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<nlohmann::json> dictionary = khv::platform::Json::parse(text);
    if (!dictionary) return 0;
    for (const bool editable : {false, true}) {
        const auto level = LevelData::from_dictionary(*dictionary, editable);
        if (!level) continue;
        require(editable ? LevelData::is_editable(*level) : level->is_valid());
        const nlohmann::json written = LevelData::to_dictionary(*level);
        const std::string canonical = LevelData::canonical_text(written);
        require(!canonical.empty());
        const auto reread = LevelData::from_dictionary(written, editable);
        require(reread.has_value());
        require(LevelData::canonical_text(LevelData::to_dictionary(*reread)) == canonical);
        require(reread->gameplay_fingerprint() == level->gameplay_fingerprint());
    }
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(level_dictionary, run_level_dictionary);
