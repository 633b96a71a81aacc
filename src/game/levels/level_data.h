#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/levels/level_definition.h"

namespace khv::game {

// Converts levels to the level dictionary (plain JSON values, the one form of a level outside the game's
// record format) and back. Reading is strict: the dictionary may come from another player, so anything of
// the wrong type, size or range makes the whole level unreadable.
class LevelData {
public:
    // Longest title, and longest id in a list, in code points.
    static constexpr size_t MAX_TITLE_LENGTH = 1024;
    static constexpr size_t MAX_ID_LENGTH = 128;
    // The title an editable level with a blank title is checked under.
    static constexpr std::string_view DRAFT_TITLE = "Черновик";
    // Where the editable check puts the one dog of a level that has none.
    static constexpr float DRAFT_DOG_X = 800.0f;
    static constexpr float DRAFT_DOG_Y = 550.0f;
    // Every key of the level dictionary, in canonical (ascending) order.
    static constexpr std::array<std::string_view, 15> KEYS = {"author_completion",
                                                              "biome",
                                                              "block_materials",
                                                              "block_positions",
                                                              "block_sizes",
                                                              "cat_sequence",
                                                              "dog_house_materials",
                                                              "dog_house_types",
                                                              "dog_kinds",
                                                              "dog_positions",
                                                              "par_shots",
                                                              "shots",
                                                              "title",
                                                              "tutorial",
                                                              "weight_positions"};

    // The level's dictionary with its lists as the level holds them (no normalising). "author_completion"
    // is added, as a copy, only when `include_completion` is set and the mark verifies.
    static nlohmann::json to_dictionary(const LevelDefinition& level, bool include_completion = true);
    // A new level read from `dictionary`, or nothing when any rule fails. With `editable` the level only has
    // to be editable (a draft: blank title and no dog allowed), otherwise valid. The level is normalised;
    // a completion mark that does not verify is dropped. `problem`, when given, gets the first rule that
    // failed, in plain words for tools.
    static std::optional<LevelDefinition> from_dictionary(const nlohmann::json& dictionary,
                                                          bool editable = false,
                                                          std::string* problem = nullptr);

    // Whether the editor may hold the level as a draft: valid, except that the title may be blank and there
    // may be no dog at all (with empty dog lists). The level itself is not changed.
    static bool is_editable(const LevelDefinition& level);

    // The canonical JSON text (compact, keys ascending at every depth, reals at full precision); empty when
    // the value has none (a non-finite real, text that is not UTF-8).
    static std::string canonical_text(const nlohmann::json& value);
    // SHA-256 of the canonical text of `dictionary`, as 64 lower-case hex digits; empty when it has no
    // canonical text.
    static std::string fingerprint_of(const nlohmann::json& dictionary);

    // Whether `text` is valid UTF-8 of at most `max_code_points` code points.
    static bool fits(std::string_view text, size_t max_code_points);
};

}  // namespace khv::game
