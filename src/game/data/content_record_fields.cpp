/*
 * Opens a JSON content record, checks its outer shape and then hands out its fields one by one
 * with type and range checks. A caller keeps the value returned by load, builds the reader on it,
 * asks for the fields it knows and calls ok() last. The readers share one failure flag: after the
 * first bad field the later reads do nothing, while values already written stay, so results count
 * only once ok() is true.
 */
#include "game/data/content_record_fields.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace khv::game {

// Keeps a reference, not a copy, so the JSON value must outlive this object.
ContentRecordFields::ContentRecordFields(const nlohmann::json& fields)
    : _fields(fields), _ok(fields.is_object()) {}

const nlohmann::json* ContentRecordFields::_find(std::string_view key) {
    if (!_ok) return nullptr;
    const auto it = _fields.find(key);
    if (it == _fields.end()) return nullptr;
    // Noted before the value is checked; a set, so asking twice for one key still counts once in
    // ok().
    _seen.emplace(key);
    return &*it;
}

void ContentRecordFields::text(std::string_view key, std::string& out) {
    const nlohmann::json* value = _find(key);
    if (!value) return;
    if (!value->is_string()) {
        _ok = false;
        return;
    }
    out = value->get<std::string>();
}

void ContentRecordFields::real(std::string_view key, float& out, float min, float max) {
    const nlohmann::json* value = _find(key);
    if (!value) return;
    if (!value->is_number()) {
        _ok = false;
        return;
    }
    const double number = value->get<double>();
    // The finite check comes first because a NaN would pass both range comparisons.
    if (!std::isfinite(number) || number < min || number > max) {
        _ok = false;
        return;
    }
    out = static_cast<float>(number);
}

void ContentRecordFields::integer(std::string_view key, int& out, int min, int max) {
    const nlohmann::json* value = _find(key);
    if (!value) return;
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!value->is_number_integer()) {
        _ok = false;
        return;
    }
    const long long number = value->get<long long>();
    // Compared while still wide: 4294967297 cut down to a 32-bit int would become 1 and could
    // pass.
    if (number < min || number > max) {
        _ok = false;
        return;
    }
    out = static_cast<int>(number);
}

void ContentRecordFields::color(std::string_view key, platform::Color& out) {
    const nlohmann::json* value = _find(key);
    if (!value) return;
    const auto parsed = value->is_string() ? platform::Color::parse_hex(value->get<std::string>())
                                           : std::nullopt;
    if (!parsed) {
        _ok = false;
        return;
    }
    out = *parsed;
}

void ContentRecordFields::point(std::string_view key, platform::Vec2& out) {
    const nlohmann::json* value = _find(key);
    if (!value) return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) {
        _ok = false;
        return;
    }
    const double x = (*value)[0].get<double>(), y = (*value)[1].get<double>();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        _ok = false;
        return;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<nlohmann::json> ContentRecordFields::load(std::string_view name, std::string_view class_name) {
    constexpr std::streamsize MAX_RECORD_BYTES = 1 << 20;
    const std::string path = std::string(KHV_SOURCE_CONTENT_DIR) + "/" + std::string(name) + ".json";
    std::ifstream file(path, std::ios::binary);
    const bool opened = static_cast<bool>(file);
    std::string text;
    if (opened) {
        // Room for one byte beyond the limit: a file of 1048576 bytes passes, while a longer one
        // fills the extra byte and is refused without being read whole.
        text.resize(static_cast<size_t>(MAX_RECORD_BYTES) + 1);
        file.read(text.data(), MAX_RECORD_BYTES + 1);
        text.resize(static_cast<size_t>(file.gcount()));
    }
    // With exceptions off, broken or empty text gives a discarded value, which fails the is_object
    // test below.
    nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!opened || static_cast<std::streamsize>(text.size()) > MAX_RECORD_BYTES || !record.is_object() ||
        record.size() != 2 || !record.contains("class") || record["class"] != class_name ||
        !record.contains("fields") || !record["fields"].is_object()) {
        std::fprintf(stderr, "Bad content record %s\n", path.c_str());
        return std::nullopt;
    }
    return record["fields"];
}

// Object keys are unique, so equal counts mean that each stored field was asked for; with 5 fields
// and 4 read, the record is bad.
bool ContentRecordFields::ok() const { return _ok && _seen.size() == _fields.size(); }

}  // namespace khv::game
