#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/levels/level_definition.h"
#include "platform/io/error_code.h"

namespace khv::game {

// The form in which players share levels: the exchange document (a small JSON text wrapping the level
// dictionary), carried as an exchange code ("KHB1:" + Base64) or as an exchange file (.khblevel).
// Documents come from other people: every size is bounded before work is done, reading is strict, and a
// level that is accepted is always valid and playable. Every level returned is the caller's own.
class LevelExchange {
public:
    static constexpr std::string_view FORMAT = "khvostoboi-level";
    static constexpr int VERSION = 1;
    static constexpr std::string_view PREFIX = "KHB1:";
    // Largest document, exchange file and decoded code, in bytes.
    static constexpr size_t MAX_BYTES = 131072;
    // Largest code accepted, in characters, counted before any white space is removed.
    static constexpr size_t MAX_CODE_LENGTH = 196608;
    static constexpr std::string_view EXTENSION = "khblevel";

    // The canonical document text, or empty text when the level is not valid or its document would be
    // larger than MAX_BYTES.
    static std::string document(const LevelDefinition& level);
    // The exchange code on one line, or empty text when `document` is empty.
    static std::string encode(const LevelDefinition& level);
    // Reads an exchange code (white space at the ends and line breaks inside are allowed).
    static std::optional<LevelDefinition> decode(std::string_view code, std::string* problem = nullptr);
    // Reads a document text.
    static std::optional<LevelDefinition> parse_document(std::string_view text,
                                                         std::string* problem = nullptr);
    // Reads an exchange file (at most MAX_BYTES, strict UTF-8).
    static std::optional<LevelDefinition> read_file(const std::string& path, std::string* problem = nullptr);
    // Writes the level's document to `path` in place. A level that is not valid gives INVALID_DATA and
    // leaves the file alone.
    static platform::ErrorCode write_file(const LevelDefinition& level, const std::string& path);
};

}  // namespace khv::game
