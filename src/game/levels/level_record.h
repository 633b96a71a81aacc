#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/levels/level_definition.h"
#include "platform/io/error_code.h"
#include "platform/io/record_format.h"
#include "platform/io/record_schema.h"

namespace khv::game {

// Level data records in the platform's record format: the form of the game's built-in levels, campaign
// levels and building templates, and of the player's library files. A record keeps every field exactly as
// the level holds it (lists unnormalised, the author's mark as stored), so writing a level and reading it
// back gives an equal level with the same fingerprint. Reading is strict about types and unknown fields;
// whether the level is valid is the caller's question.
class LevelRecord {
public:
    static constexpr std::string_view CLASS_NAME = "LevelDefinition";
    // The extension of record files, with its dot.
    static constexpr std::string_view EXTENSION = platform::RecordFormat::EXTENSION;
    // The largest level record that is read.
    static constexpr size_t MAX_BYTES = platform::RecordFormat::MAX_BYTES;

    // The fields of a level record: the keys of the level dictionary; every one may be missing and then
    // keeps the field's default.
    static const platform::RecordSchema<LevelDefinition>& schema();

    // The record file's text; empty when the level has none (a non-finite coordinate, text that is not
    // UTF-8).
    static std::string text(const LevelDefinition& level);
    // A level from a record file's text; nothing when it is not a level record.
    static std::optional<LevelDefinition> parse(std::string_view text, std::string* problem = nullptr);

    // Reads a record file fresh (never cached).
    static std::optional<LevelDefinition> load(const std::string& path, std::string* problem = nullptr);
    // Writes a record file in place.
    static platform::ErrorCode save(const LevelDefinition& level, const std::string& path);

    // The path of a content record: "levels/campaign/01_first_throw" -> <content>/levels/campaign/
    // 01_first_throw<extension>.
    static std::string content_record_path(std::string_view name);
    // A path under the game's content folder.
    static std::string content_path(std::string_view relative);
    // A level record of the game's content, by name.
    static std::optional<LevelDefinition> load_content(std::string_view name);
};

}  // namespace khv::game
