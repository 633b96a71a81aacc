/*
 * Checks and builds the two-member object around a record's fields. class_of works from raw text
 * and gives no reasons, which suits choosing a schema; unwrap takes a parsed document, holds it to
 * one expected class and explains a refusal; wrap builds the same shape for writing.
 */
#include "platform/io/record_format.h"

namespace khv::platform {

std::optional<std::string> RecordFormat::class_of(std::string_view text) {
    const auto document = Json::parse(text);
    // A size of two, together with finding both keys below, rules out any other member.
    if (!document || !document->is_object() || document->size() != 2) return std::nullopt;
    const auto cls = document->find("class");
    const auto fields = document->find("fields");
    if (cls == document->end() || !cls->is_string() || fields == document->end() || !fields->is_object()) {
        return std::nullopt;
    }
    return cls->get<std::string>();
}

const nlohmann::json* RecordFormat::unwrap(const nlohmann::json& document, std::string_view class_name,
                                           std::string* error) {
    auto failed = [&](std::string why) -> const nlohmann::json* {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!document.is_object())
        return failed("a record must be a JSON object, found " + std::string(Json::type_name(document)));
    // Unknown members are looked for before missing ones, so a misspelt "clas" is named in the
    // error instead of being reported as a missing "class".
    for (const auto& [key, value] : document.items()) {
        if (key != "class" && key != "fields") return failed("unknown record member \"" + key + "\"");
    }
    const auto cls = document.find("class");
    if (cls == document.end()) return failed("the record has no \"class\"");
    if (!cls->is_string())
        return failed("\"class\" must be a string, found " + std::string(Json::type_name(*cls)));
    if (cls->get_ref<const std::string&>() != class_name) {
        return failed("the record is of class \"" + cls->get<std::string>() + "\", expected \"" +
                      std::string(class_name) + "\"");
    }
    const auto fields = document.find("fields");
    if (fields == document.end()) return failed("the record has no \"fields\"");
    if (!fields->is_object())
        return failed("\"fields\" must be an object, found " + std::string(Json::type_name(*fields)));
    // The pointer refers into `document` and owns nothing, so the caller must keep the document
    // alive and unchanged while using it, as parse does.
    return &*fields;
}

nlohmann::json RecordFormat::wrap(std::string_view class_name, nlohmann::json fields) {
    nlohmann::json document = nlohmann::json::object();
    document["class"] = std::string(class_name);
    document["fields"] = std::move(fields);
    return document;
}

}  // namespace khv::platform
