#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/json.h"
#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {

// How one field type of a record is read from and written to JSON. RecordSchema picks the codec from the
// member's C++ type; a member of a type without a codec does not compile. Supported:
//
//   C++ type             JSON form                    read accepts
//   bool                 true / false                 a boolean only
//   int                  integer literal              an integer number (Json::as_integer: 4 or 4.0, |n| <=
//   2^31 - 1) double               real (integer if integral    a finite number (Json::as_number), integer or
//   real literal
//                        in the value: see below)
//   float                real                         a number finite as a 32-bit real (Json::as_float)
//   std::string          string                       a string only
//   Vec2                 [x, y]                       an array of exactly two numbers finite as 32-bit reals
//   Color                "ed9551" or "ed955180"       a hex text as Color::parse_hex takes it ("#" and upper
//                        (alpha only when not opaque) case allowed); written with 8 bits per channel, so
//                                                     only colours that came from hex round-trip exactly
//   std::vector<E>       array of E's form            an array whose every entry reads as E
//   nlohmann::json       the value itself             any value (for free-form data the game checks itself)
//
// Reals (double, float, Vec2) are always written as JSON reals ("550.0", never "550"), so a file written
// by the game shows which fields are reals; floats are written at the double precision of their exact value.
//
// type_name() names the type in messages ("list of point [x, y]").
// read() fills `out` and returns true, or returns false and puts a short reason into `why` (e.g.
// "expected integer number, found string"). write() gives the JSON value.
template <typename M>
struct RecordCodec;

template <>
struct RecordCodec<bool> {
    static std::string type_name() { return "boolean"; }
    static bool read(const nlohmann::json& j, bool& out, std::string& why);
    static nlohmann::json write(bool value) { return value; }
};

template <>
struct RecordCodec<int> {
    static std::string type_name() { return "integer number"; }
    static bool read(const nlohmann::json& j, int& out, std::string& why);
    static nlohmann::json write(int value) { return value; }
};

template <>
struct RecordCodec<double> {
    static std::string type_name() { return "number"; }
    static bool read(const nlohmann::json& j, double& out, std::string& why);
    static nlohmann::json write(double value) {
        return nlohmann::json(static_cast<nlohmann::json::number_float_t>(value));
    }
};

template <>
struct RecordCodec<float> {
    static std::string type_name() { return "32-bit real number"; }
    static bool read(const nlohmann::json& j, float& out, std::string& why);
    static nlohmann::json write(float value) { return nlohmann::json(static_cast<double>(value)); }
};

template <>
struct RecordCodec<std::string> {
    static std::string type_name() { return "string"; }
    static bool read(const nlohmann::json& j, std::string& out, std::string& why);
    static nlohmann::json write(const std::string& value) { return value; }
};

template <>
struct RecordCodec<Vec2> {
    static std::string type_name() { return "point [x, y]"; }
    static bool read(const nlohmann::json& j, Vec2& out, std::string& why);
    static nlohmann::json write(Vec2 value) {
        return nlohmann::json::array({static_cast<double>(value.x), static_cast<double>(value.y)});
    }
};

template <>
struct RecordCodec<Color> {
    static std::string type_name() { return "colour hex text"; }
    static bool read(const nlohmann::json& j, Color& out, std::string& why);
    static nlohmann::json write(const Color& value);
};

template <>
struct RecordCodec<nlohmann::json> {
    static std::string type_name() { return "any JSON value"; }
    static bool read(const nlohmann::json& j, nlohmann::json& out, std::string&) {
        out = j;
        return true;
    }
    static nlohmann::json write(const nlohmann::json& value) { return value; }
};

template <typename E>
struct RecordCodec<std::vector<E>> {
    static std::string type_name() { return "list of " + RecordCodec<E>::type_name(); }
    static bool read(const nlohmann::json& j, std::vector<E>& out, std::string& why) {
        if (!j.is_array()) {
            why = "expected " + type_name() + ", found " + std::string(Json::type_name(j));
            return false;
        }
        std::vector<E> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            E item{};
            std::string item_why;
            if (!RecordCodec<E>::read(j[i], item, item_why)) {
                why = "entry " + std::to_string(i) + ": " + item_why;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static nlohmann::json write(const std::vector<E>& values) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& value : values) array.push_back(RecordCodec<E>::write(value));
        return array;
    }
};

}  // namespace khv::platform
