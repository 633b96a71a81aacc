#pragma once

#include <cassert>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/record_codec.h"

namespace khv::platform {

// The fields of one class of content record (a hero, a material, a level...), bound to the members of a
// plain C++ struct T with defaults. Declare it once, as a function-local static:
//
//     struct CharacterDefinition {
//         std::string id = "classic";
//         float mass = 1.0f;
//         std::vector<Vec2> outline;
//     };
//     const RecordSchema<CharacterDefinition>& character_schema() {
//         static const auto schema = RecordSchema<CharacterDefinition>("CharacterDefinition")
//                                        .required_field("id", &CharacterDefinition::id)
//                                        .field("mass", &CharacterDefinition::mass, 0.1f, 10.0f)
//                                        .field("outline", &CharacterDefinition::outline);
//         return schema;
//     }
//
// The member types allowed are those of RecordCodec (bool, int, float, double, std::string, Vec2, Color,
// nlohmann::json, and std::vector of any of them); int, float and double fields may also take a range.
// Reading the "fields" object of a record (read_fields) is strict and all or nothing:
//   - every member must be a declared field, else the record is rejected ("unknown field");
//   - a field present with the wrong JSON type, a value its type refuses or a number outside its range
//     rejects the record;
//   - a missing field keeps the default of a default-constructed T, except a required_field, whose
//     absence rejects the record.
// Writing (write_fields) always writes every declared field, defaults included.
// RecordFormat wraps these into files; see record_format.h.
template <typename T>
class RecordSchema {
public:
    explicit RecordSchema(std::string class_name) : _class_name(std::move(class_name)) {}

    // Declares a field that may be missing (it then keeps T's default). Names must be unique.
    template <typename M>
    RecordSchema& field(std::string name, M T::*member) {
        return add(std::move(name), member, false);
    }
    // Declares a field that every record must carry.
    template <typename M>
    RecordSchema& required_field(std::string name, M T::*member) {
        return add(std::move(name), member, true);
    }
    // The same for an int, float or double field whose value must lie in min..max (both included);
    // a value outside rejects the record.
    template <typename M>
    requires(std::is_same_v<M, int> || std::is_same_v<M, float> ||
             std::is_same_v<M, double>) RecordSchema& field(std::string name, M T::*member,
                                                            std::type_identity_t<M> min,
                                                            std::type_identity_t<M> max) {
        return add<M>(std::move(name), member, false, Range<M>{min, max});
    }
    template <typename M>
    requires(std::is_same_v<M, int> || std::is_same_v<M, float> ||
             std::is_same_v<M, double>) RecordSchema& required_field(std::string name, M T::*member,
                                                                     std::type_identity_t<M> min,
                                                                     std::type_identity_t<M> max) {
        return add<M>(std::move(name), member, true, Range<M>{min, max});
    }

    const std::string& class_name() const { return _class_name; }

    // The record held by a "fields" object, or nothing; `error` then receives the first reason, naming the
    // field (e.g. `field "shots": expected integer number, found string`).
    std::optional<T> read_fields(const nlohmann::json& fields, std::string* error = nullptr) const {
        auto failed = [&](std::string why) -> std::optional<T> {
            if (error) *error = std::move(why);
            return std::nullopt;
        };
        if (!fields.is_object()) {
            return failed("the fields of " + _class_name + " must be an object, found " +
                          std::string(Json::type_name(fields)));
        }
        for (const auto& [key, value] : fields.items()) {
            if (!find(key)) return failed("unknown field \"" + key + "\" in " + _class_name);
        }
        T record{};
        for (const Field& f : _fields) {
            const auto it = fields.find(f.name);
            if (it == fields.end()) {
                if (f.required) return failed("missing field \"" + f.name + "\" in " + _class_name);
                continue;
            }
            std::string why;
            if (!f.read(*it, record, why)) return failed("field \"" + f.name + "\": " + why);
        }
        return record;
    }

    // Every declared field of `record` as one object.
    nlohmann::json write_fields(const T& record) const {
        nlohmann::json fields = nlohmann::json::object();
        for (const Field& f : _fields) fields[f.name] = f.write(record);
        return fields;
    }

    // Field names in declaration order, and each one's type name (for documentation and tools).
    std::vector<std::pair<std::string, std::string>> describe() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Field& f : _fields) out.emplace_back(f.name, f.type_name);
        return out;
    }

private:
    struct Field {
        std::string name;
        std::string type_name;
        bool required = false;
        std::function<bool(const nlohmann::json&, T&, std::string&)> read;
        std::function<nlohmann::json(const T&)> write;
    };

    template <typename M>
    struct Range {
        M min;
        M max;
    };

    template <typename M>
    RecordSchema& add(std::string name, M T::*member, bool required,
                      std::optional<Range<M>> range = std::nullopt) {
        assert(!find(name) && "a record field is declared twice");
        Field f;
        f.name = std::move(name);
        f.type_name = RecordCodec<M>::type_name();
        f.required = required;
        if constexpr (std::is_same_v<M, int> || std::is_same_v<M, float> || std::is_same_v<M, double>) {
            if (range) f.type_name += " in " + number_text(range->min) + ".." + number_text(range->max);
        }
        f.read = [member, range](const nlohmann::json& j, T& record, std::string& why) {
            M value{};
            if (!RecordCodec<M>::read(j, value, why)) return false;
            if constexpr (std::is_same_v<M, int> || std::is_same_v<M, float> || std::is_same_v<M, double>) {
                if (range && !(value >= range->min && value <= range->max)) {
                    why = number_text(value) + " is outside " + number_text(range->min) + ".." +
                          number_text(range->max);
                    return false;
                }
            }
            record.*member = std::move(value);
            return true;
        };
        f.write = [member](const T& record) { return RecordCodec<M>::write(record.*member); };
        _fields.push_back(std::move(f));
        return *this;
    }

    template <typename N>
    static std::string number_text(N value) {
        if constexpr (std::is_same_v<N, int>) {
            return std::to_string(value);
        } else {
            return Json::real_text(static_cast<double>(value)).value_or("?");
        }
    }

    const Field* find(const std::string& name) const {
        for (const Field& f : _fields) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }

    std::string _class_name;
    std::vector<Field> _fields;
};

}  // namespace khv::platform
