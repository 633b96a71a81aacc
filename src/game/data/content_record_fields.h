#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::game {

// Takes the typed fields of one content record, strictly: a field of the wrong type or out of its
// range, or a field that no one asked for, makes the record bad. A missing field keeps its default.
class ContentRecordFields {
public:
    explicit ContentRecordFields(const nlohmann::json& fields);

    // The fields of the content record `name` (a path under the content folder, without extension)
    // when it is a record of `class_name`; nothing, with a logged reason, when it is missing or bad.
    static std::optional<nlohmann::json> load(std::string_view name, std::string_view class_name);

    void text(std::string_view key, std::string& out);
    void real(std::string_view key, float& out, float min, float max);
    void integer(std::string_view key, int& out, int min, int max);
    void color(std::string_view key, platform::Color& out);  // a hex text, "ed9551"
    void point(std::string_view key, platform::Vec2& out);   // [x, y]

    // True when the fields were an object, every field read was well formed and none was left over.
    bool ok() const;

private:
    const nlohmann::json* _find(std::string_view key);

    const nlohmann::json& _fields;
    std::set<std::string, std::less<>> _seen;
    bool _ok;
};

}  // namespace khv::game
