/*
 * Converts single JSON values to C++ field values, and a Color back to hex text. Each read checks
 * the JSON value before converting and assigns `out` only once everything has passed, so a failed
 * read leaves the caller's value unchanged and puts the reason in `why`. A plain type mismatch is
 * worded by refuse; a value of the right JSON type with unusable content gets a message of its
 * own.
 */
#include "platform/io/record_codec.h"

#include <cstdint>

namespace khv::platform {
namespace {

bool refuse(const nlohmann::json& j, const std::string& expected, std::string& why) {
    why = "expected " + expected + ", found " + std::string(Json::type_name(j));
    return false;
}

}  // namespace

bool RecordCodec<bool>::read(const nlohmann::json& j, bool& out, std::string& why) {
    if (!j.is_boolean()) return refuse(j, type_name(), why);
    out = j.get<bool>();
    return true;
}

bool RecordCodec<int>::read(const nlohmann::json& j, int& out, std::string& why) {
    const auto n = Json::as_integer(j);
    if (!n) {
        // A number that does not fit, such as 4.5, is reported by its value, because naming its
        // JSON type would not show what is wrong with it.
        if (j.is_number()) {
            why = "expected " + type_name() + ", found " +
                  (Json::real_text(j.get<double>()).value_or("a non-finite number"));
            return false;
        }
        return refuse(j, type_name(), why);
    }
    out = *n;
    return true;
}

bool RecordCodec<double>::read(const nlohmann::json& j, double& out, std::string& why) {
    const auto n = Json::as_number(j);
    if (!n) return refuse(j, type_name(), why);
    out = *n;
    return true;
}

bool RecordCodec<float>::read(const nlohmann::json& j, float& out, std::string& why) {
    const auto n = Json::as_float(j);
    if (!n) {
        if (j.is_number()) {
            why = "number out of the range of a 32-bit real";
            return false;
        }
        return refuse(j, type_name(), why);
    }
    out = *n;
    return true;
}

bool RecordCodec<std::string>::read(const nlohmann::json& j, std::string& out, std::string& why) {
    if (!j.is_string()) return refuse(j, type_name(), why);
    out = j.get<std::string>();
    return true;
}

bool RecordCodec<Vec2>::read(const nlohmann::json& j, Vec2& out, std::string& why) {
    if (!j.is_array() || j.size() != 2) {
        if (j.is_array()) {
            why = "expected " + type_name() + ", found an array of " + std::to_string(j.size());
            return false;
        }
        return refuse(j, type_name(), why);
    }
    // Indexing is valid only because the size was checked above; a const json array does not check
    // bounds in operator[].
    const auto x = Json::as_float(j[0]);
    const auto y = Json::as_float(j[1]);
    if (!x || !y) {
        why = "expected " + type_name() + " of two numbers finite as 32-bit reals";
        return false;
    }
    out = Vec2(*x, *y);
    return true;
}

bool RecordCodec<Color>::read(const nlohmann::json& j, Color& out, std::string& why) {
    if (!j.is_string()) return refuse(j, type_name(), why);
    // get_ref throws when the value is not a string, so the type test must come first.
    const auto color = Color::parse_hex(j.get_ref<const std::string&>());
    if (!color) {
        why = "expected " + type_name() + " (\"rrggbb\" or \"rrggbbaa\"), found \"" + j.get<std::string>() +
              "\"";
        return false;
    }
    out = *color;
    return true;
}

nlohmann::json RecordCodec<Color>::write(const Color& value) {
    static constexpr char HEX[] = "0123456789abcdef";
    const std::uint32_t packed = value.to_rgba8();  // 0xAABBGGRR
    // Opacity is judged after rounding to 8 bits: an alpha of 0.999 packs to 255, so it is written
    // with six digits and reads back as 1.
    const int bytes = ((packed >> 24) & 0xFF) == 0xFF ? 3 : 4;
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        // Red is the lowest byte, so going up from the low end gives the digits in rrggbb order:
        // 0xFF5195ED becomes "ed9551".
        const std::uint32_t byte = (packed >> (8 * i)) & 0xFF;
        text += HEX[byte >> 4];
        text += HEX[byte & 0x0F];
    }
    return text;
}

}  // namespace khv::platform
