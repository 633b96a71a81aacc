#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/files.h"
#include "platform/io/record_format.h"

namespace khv::game {

// Reads the records of the game's content: the files under the content folder, by name without the
// record extension ("materials/glass").
class ContentRecord {
public:
    // The content folder of the game.
    static std::string folder() { return platform::Files::content_dir(); }
    // The file of a content record.
    static std::string path(std::string_view name) {
        return platform::Files::join(folder(),
                                     std::string(name) + std::string(platform::RecordFormat::EXTENSION));
    }

    // The record `name` read strictly by `schema`; nothing, with the reason logged, when it is missing or
    // bad.
    template <typename T>
    static std::optional<T> load(std::string_view name, const platform::RecordSchema<T>& schema) {
        std::string why;
        auto record = platform::RecordFormat::read_file(path(name), schema, &why);
        if (!record) std::fprintf(stderr, "Bad content record %s: %s\n", path(name).c_str(), why.c_str());
        return record;
    }
};

}  // namespace khv::game
