#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/io/error_code.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/io/record_schema.h"

namespace khv::platform {

// The game's record format: the files of its content (heroes, materials, house types, levels) and of the
// player's level library. One record per file, a JSON object with exactly two members:
//
//     {"class":"LevelDefinition","fields":{"biome":"backyard","shots":3,"title":"Двор",...}}
//
// "class" names the record's class (RecordSchema::class_name), "fields" holds its fields as RecordSchema
// reads and writes them. Files are written as canonical JSON text (Json::canonical_text), so saving a record
// twice gives the same bytes. Files are UTF-8 and carry the extension EXTENSION.
//
// Reading is strict and all or nothing: a file over the size bound (refused before it is read), text that
// is not JSON, another top-level member, another class than the schema's, or any field the schema refuses
// gives nothing, with the reason in `error` when given. A record is never returned half read.
//
// Usage, with a schema as in record_schema.h:
//     std::string why;
//     if (auto level = RecordFormat::read_file(path, level_schema(), &why)) { ... } else log(why);
//     ErrorCode saved = RecordFormat::write_file_atomic(path, *level, level_schema());
class RecordFormat {
public:
    static constexpr std::string_view EXTENSION = ".json";
    // The largest record file read unless the caller passes another bound.
    static constexpr std::size_t MAX_BYTES = 2 * 1024 * 1024;

    // The class named by a record text, or nothing when the text is not a record (a JSON object with
    // exactly "class", a string, and "fields", an object). Lets a reader pick the schema.
    static std::optional<std::string> class_of(std::string_view text);
    // The "fields" object of a parsed record of class `class_name`, or nullptr with the reason in `error`.
    static const nlohmann::json* unwrap(const nlohmann::json& document, std::string_view class_name,
                                        std::string* error = nullptr);
    // A record document from its class name and fields object.
    static nlohmann::json wrap(std::string_view class_name, nlohmann::json fields);

    template <typename T>
    static std::optional<T> parse(std::string_view text, const RecordSchema<T>& schema,
                                  std::string* error = nullptr) {
        const auto document = Json::parse(text, error);
        if (!document) return std::nullopt;
        const nlohmann::json* fields = unwrap(*document, schema.class_name(), error);
        if (!fields) return std::nullopt;
        return schema.read_fields(*fields, error);
    }

    template <typename T>
    static std::optional<T> read_file(const std::string& path, const RecordSchema<T>& schema,
                                      std::string* error = nullptr, std::size_t max_bytes = MAX_BYTES) {
        std::string text;
        const ErrorCode code = Files::read_file(path, max_bytes, text);
        if (code != ErrorCode::SUCCESS) {
            if (error) *error = std::string(error_description(code)) + ": " + path;
            return std::nullopt;
        }
        return parse(text, schema, error);
    }

    // The canonical text of a record; nothing when a field has no JSON form (a NaN or infinite real, or
    // text that is not valid UTF-8).
    template <typename T>
    static std::optional<std::string> to_text(const T& record, const RecordSchema<T>& schema) {
        return Json::canonical_text(wrap(schema.class_name(), schema.write_fields(record)));
    }

    // Writes the record in place (Files::write_file); INVALID_DATA, with the file untouched, when it has no
    // text. The library writes to a temporary file and renames it itself; write_file_atomic does both.
    template <typename T>
    static ErrorCode write_file(const std::string& path, const T& record, const RecordSchema<T>& schema) {
        const auto text = to_text(record, schema);
        if (!text) return ErrorCode::INVALID_DATA;
        return Files::write_file(path, *text);
    }
    template <typename T>
    static ErrorCode write_file_atomic(const std::string& path, const T& record,
                                       const RecordSchema<T>& schema, const std::string& temp_path = {}) {
        const auto text = to_text(record, schema);
        if (!text) return ErrorCode::INVALID_DATA;
        return Files::write_file_atomic(path, *text, temp_path);
    }
};

}  // namespace khv::platform
