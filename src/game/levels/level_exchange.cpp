/*
 * Turns a level into a shareable JSON document, Base64 code or file, and reads those back. Writing
 * goes through `document`, which `encode` and `write_file` both use; reading ends in
 * `parse_document`, which `decode` and `read_file` reach once their bytes pass the size and UTF-8
 * checks. A check that fails here ends the call with an empty result and, when the caller gave a
 * string, a reason. Nothing is kept between calls.
 */
#include "game/levels/level_exchange.h"

#include <algorithm>

#include "game/levels/level_data.h"
#include "platform/io/base64.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/io/utf8.h"

namespace khv::game {

namespace {

using nlohmann::json;

// Returns the empty result as well as storing the reason, so a failed check is one return
// statement; a null `problem` drops the reason.
std::optional<LevelDefinition> fail(std::string* problem, const char* text) {
    if (problem) *problem = text;
    return std::nullopt;
}

// Characters of a pasted code: code points of UTF-8 text, where a byte that starts no sequence counts alone.
size_t code_length(std::string_view code) {
    size_t count = 0;
    for (const char c : code)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool is_base64_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string LevelExchange::document(const LevelDefinition& level) {
    // The reader's own limits apply here too, so that every code the game makes reads back.
    if (!level.is_valid() || !LevelData::fits(level.title, LevelData::MAX_TITLE_LENGTH)) return {};
    // A member added here must also be allowed in `parse_document`, which refuses names other than
    // these three.
    const json doc = {{"format", FORMAT}, {"version", VERSION}, {"level", LevelData::to_dictionary(level)}};
    std::string text = LevelData::canonical_text(doc);
    if (text.size() > MAX_BYTES) return {};
    return text;
}

// The largest document, 131072 bytes, becomes 174764 Base64 characters, 174769 with the prefix, so
// a code made here stays below MAX_CODE_LENGTH with room for line breaks added on the way.
std::string LevelExchange::encode(const LevelDefinition& level) {
    const std::string text = document(level);
    if (text.empty()) return {};
    return std::string(PREFIX) + platform::Base64::encode(text);
}

std::optional<LevelDefinition> LevelExchange::decode(std::string_view code, std::string* problem) {
    // No code point takes more than four bytes, so a longer text is refused before it is counted.
    if (code.size() > 4 * MAX_CODE_LENGTH || code_length(code) > MAX_CODE_LENGTH)
        return fail(problem, "the code is longer than 196608 characters");
    const std::string_view trimmed = LevelDefinition::strip_edges(code);
    if (!trimmed.starts_with(PREFIX)) return fail(problem, "the code does not begin with KHB1:");
    std::string payload;
    // The prefix test above guarantees that this subtraction cannot wrap below zero.
    payload.reserve(trimmed.size() - PREFIX.size());
    for (const char c : trimmed.substr(PREFIX.size()))
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') payload.push_back(c);
    if (payload.empty() || payload.size() % 4 != 0)
        return fail(problem, "the code's length is not a whole number of Base64 groups");
    size_t padding = 0;
    for (const char c : payload) {
        // After the first "=" only more "=" may follow: "QUI=" passes, while "QU=I" is refused at
        // the I.
        if (c == '=') {
            ++padding;
        } else if (padding > 0 || !is_base64_letter(c)) {
            return fail(problem, "the code holds a character outside the Base64 alphabet or misplaced \"=\"");
        }
    }
    // "A===" has the length of a whole group and passes the loop, so it is caught here.
    if (padding > 2) return fail(problem, "the code ends with more than two \"=\"");
    // Works out the decoded size before decoding: 174764 characters with one "=" give 43691 * 3 -
    // 1 = 131072 bytes, just allowed. The division is exact because the length is a multiple of
    // four by now.
    if (payload.size() / 4 * 3 - padding > MAX_BYTES) return fail(problem, "the decoded code is too large");
    const std::optional<std::string> bytes = platform::Base64::decode(payload);
    if (!bytes) return fail(problem, "the code is not valid Base64");
    if (bytes->size() > MAX_BYTES) return fail(problem, "the decoded code is too large");
    if (!platform::Utf8::is_valid(*bytes)) return fail(problem, "the decoded code is not valid UTF-8");
    return parse_document(*bytes, problem);
}

std::optional<LevelDefinition> LevelExchange::parse_document(std::string_view text, std::string* problem) {
    if (text.size() > MAX_BYTES) return fail(problem, "the document is larger than 131072 bytes");
    // An overflowing number or a too-deep value reads as null: where a level needs it the level is
    // refused all the same, while in the author's mark it only drops the mark.
    platform::JsonParseOptions options;
    options.unreadable_values_as_null = true;
    const std::optional<json> parsed = platform::Json::parse(text, nullptr, options);
    if (!parsed || !parsed->is_object()) return fail(problem, "the document is not a JSON object");
    const json& doc = *parsed;
    const auto format = doc.find("format");
    const auto version = doc.find("version");
    if (format == doc.end() || !format->is_string()) return fail(problem, "\"format\" must be a string");
    // A missing version and one that is not an integer share one message; the end iterator is
    // tested first because it must not be dereferenced.
    const std::optional<int> version_number =
        version == doc.end() ? std::nullopt : platform::Json::as_integer(*version);
    if (!version_number) return fail(problem, "\"version\" must be an integer number");
    if (format->get_ref<const std::string&>() != FORMAT)
        return fail(problem, "\"format\" is not \"khvostoboi-level\"");
    if (*version_number != VERSION) return fail(problem, "\"version\" is not 1");
    const auto level = doc.find("level");
    if (level == doc.end() || !level->is_object()) return fail(problem, "\"level\" must be an object");
    // Runs after the version test, so a document of another version is reported as such and not
    // for its extra members.
    for (const auto& [key, value] : doc.items())
        if (key != "format" && key != "version" && key != "level")
            return fail(problem, "the document holds a member other than format, version and level");
    for (const auto& [key, value] : level->items())
        if (std::find(LevelData::KEYS.begin(), LevelData::KEYS.end(), key) == LevelData::KEYS.end())
            return fail(problem, "the level holds a member that is not a level key");
    return LevelData::from_dictionary(*level, false, problem);
}

std::optional<LevelDefinition> LevelExchange::read_file(const std::string& path, std::string* problem) {
    const std::optional<std::string> bytes = platform::Files::read_text(path, MAX_BYTES);
    if (!bytes) return fail(problem, "the file is missing, unreadable or larger than 131072 bytes");
    if (!platform::Utf8::is_valid(*bytes)) return fail(problem, "the file is not valid UTF-8");
    return parse_document(*bytes, problem);
}

platform::ErrorCode LevelExchange::write_file(const LevelDefinition& level, const std::string& path) {
    const std::string text = document(level);
    // Empty text also stands for a title over MAX_TITLE_LENGTH or a document over MAX_BYTES;
    // returning here keeps an existing file untouched.
    if (text.empty()) return platform::ErrorCode::INVALID_DATA;
    return platform::Files::write_file(path, text);
}

}  // namespace khv::game
