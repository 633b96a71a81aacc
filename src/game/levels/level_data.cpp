/*
 * Turns levels into JSON dictionaries and back, and derives the canonical text and fingerprint
 * from them. Reading goes from the type of each value, through list sizes and entries, to the
 * level's own validity rules, and only then fills in default materials and verifies the completion
 * mark. Drafts pass through the same rules on a copy with a placeholder title and dog. Verifying a
 * mark comes back here for a dictionary without the mark, whose fingerprint is then compared.
 */
#include "game/levels/level_data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/io/json.h"
#include "platform/io/sha256.h"
#include "platform/io/utf8.h"

namespace khv::game {

namespace {

using nlohmann::json;

constexpr size_t MAX_LIST = static_cast<size_t>(LevelDefinition::MAX_OBJECTS);

// Returns false so that a reader can report and give up in one expression. A null `problem` means
// the caller does not want the text.
bool fail(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
    return false;
}

// Each coordinate is widened from float to double, which is exact, so reading the number back
// gives the same float.
json points_to_json(const std::vector<platform::Vec2>& points) {
    json list = json::array();
    for (const platform::Vec2 p : points) list.push_back(json::array({double{p.x}, double{p.y}}));
    return list;
}

json strings_to_json(const std::vector<std::string>& strings) {
    json list = json::array();
    for (const std::string& s : strings) list.push_back(s);
    return list;
}

// A point or size: an array of exactly two numbers that stays finite as 32-bit reals.
std::optional<platform::Vec2> read_point(const json& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    const std::optional<float> x = platform::Json::as_float(value[0]);
    const std::optional<float> y = platform::Json::as_float(value[1]);
    if (!x || !y) return std::nullopt;
    return platform::Vec2(*x, *y);
}

// An absent optional list is a success that leaves `out` empty. On failure `out` may already hold
// the entries before the bad one, so the caller has to discard it.
bool read_points(const json& dictionary, const char* key, bool required, std::vector<platform::Vec2>& out,
                 std::string* problem) {
    const auto it = dictionary.find(key);
    if (it == dictionary.end())
        return required ? fail(problem, std::string("\"") + key + "\" is missing") : true;
    if (!it->is_array()) return fail(problem, std::string("\"") + key + "\" must be an array of points");
    // Checked before the reserve, so an oversized list is refused without allocating for it. The
    // text of the message repeats the value of MAX_LIST and has to change with it.
    if (it->size() > MAX_LIST)
        return fail(problem, std::string("\"") + key + "\" holds more than 200 entries");
    out.reserve(it->size());
    for (const json& entry : *it) {
        const std::optional<platform::Vec2> point = read_point(entry);
        if (!point)
            return fail(problem,
                        std::string("\"") + key + "\" holds an entry that is not two finite numbers");
        out.push_back(*point);
    }
    return true;
}

// These lists are all optional: a missing key leaves `out` empty, which the level reads as default
// values. Whether an id is known is left to the validity check; here only its type and length
// count.
bool read_strings(const json& dictionary, const char* key, std::vector<std::string>& out,
                  std::string* problem) {
    const auto it = dictionary.find(key);
    if (it == dictionary.end()) return true;
    if (!it->is_array()) return fail(problem, std::string("\"") + key + "\" must be an array of strings");
    if (it->size() > MAX_LIST)
        return fail(problem, std::string("\"") + key + "\" holds more than 200 entries");
    out.reserve(it->size());
    for (const json& entry : *it) {
        if (!entry.is_string())
            return fail(problem, std::string("\"") + key + "\" holds an entry that is not a string");
        const auto& text = entry.get_ref<const std::string&>();
        if (!LevelData::fits(text, LevelData::MAX_ID_LENGTH))
            return fail(problem, std::string("\"") + key + "\" holds an entry longer than 128 characters");
        out.push_back(text);
    }
    return true;
}

}  // namespace

// Verifying the mark computes a fingerprint, which calls this method again with
// `include_completion` false. That flag is what ends the recursion, and it also keeps the mark out
// of its own fingerprint.
json LevelData::to_dictionary(const LevelDefinition& level, bool include_completion) {
    json d = json::object();
    d["title"] = level.title;
    d["shots"] = level.shots;
    d["biome"] = level.biome;
    d["dog_positions"] = points_to_json(level.dog_positions);
    d["block_positions"] = points_to_json(level.block_positions);
    d["block_sizes"] = points_to_json(level.block_sizes);
    d["weight_positions"] = points_to_json(level.weight_positions);
    d["block_materials"] = strings_to_json(level.block_materials);
    d["dog_house_materials"] = strings_to_json(level.dog_house_materials);
    d["dog_house_types"] = strings_to_json(level.dog_house_types);
    d["cat_sequence"] = strings_to_json(level.cat_sequence);
    d["dog_kinds"] = strings_to_json(level.dog_kinds);
    d["tutorial"] = level.tutorial;
    d["par_shots"] = level.par_shots;
    if (include_completion && level.is_author_completed()) {
        // A verified mark's shots are an integer number; they are written as the integer literal, so a
        // mark that arrived as 1.0 goes on as 1.
        json mark = level.author_completion;
        // The optional has a value here, since `is_author_completed` has just read the same entry
        // as an integer.
        mark["shots"] = *platform::Json::as_integer(mark["shots"]);
        d["author_completion"] = std::move(mark);
    }
    return d;
}

// Values are read into a fresh level that is returned only after the last check, so a failure
// never exposes a half-filled one. Keys that are not looked up here are ignored.
std::optional<LevelDefinition> LevelData::from_dictionary(const json& dictionary, bool editable,
                                                          std::string* problem) {
    if (!dictionary.is_object()) {
        fail(problem, "the level is not an object");
        return std::nullopt;
    }
    const auto title = dictionary.find("title");
    if (title == dictionary.end() || !title->is_string()) {
        fail(problem, "\"title\" must be a string");
        return std::nullopt;
    }
    if (!fits(title->get_ref<const std::string&>(), MAX_TITLE_LENGTH)) {
        fail(problem, "\"title\" is longer than 1024 characters");
        return std::nullopt;
    }
    const auto shots = dictionary.find("shots");
    const std::optional<int> shot_count =
        shots == dictionary.end() ? std::nullopt : platform::Json::as_integer(*shots);
    if (!shot_count) {
        fail(problem, "\"shots\" must be an integer number");
        return std::nullopt;
    }
    // Starts at 0, the par under which no stars are given, so a missing key is accepted; a key
    // that is present but not an integer empties the optional and is refused below.
    std::optional<int> par = 0;
    if (const auto it = dictionary.find("par_shots"); it != dictionary.end())
        par = platform::Json::as_integer(*it);
    if (!par) {
        fail(problem, "\"par_shots\" must be an integer number");
        return std::nullopt;
    }
    const auto tutorial = dictionary.find("tutorial");
    const auto biome = dictionary.find("biome");
    if (tutorial != dictionary.end() && !tutorial->is_string()) {
        fail(problem, "\"tutorial\" must be a string");
        return std::nullopt;
    }
    if (biome != dictionary.end() && !biome->is_string()) {
        fail(problem, "\"biome\" must be a string");
        return std::nullopt;
    }

    LevelDefinition level;
    level.title = title->get<std::string>();
    // Only the type has been checked so far; an unknown biome or tutorial text is refused by the
    // validity check further down.
    level.biome = biome == dictionary.end() ? std::string("backyard") : biome->get<std::string>();
    level.shots = *shot_count;
    level.par_shots = *par;
    level.tutorial = tutorial == dictionary.end() ? std::string() : tutorial->get<std::string>();

    // The chain stops at the first failure, so `problem` keeps the message of that list and is not
    // overwritten by a later one.
    if (!read_points(dictionary, "dog_positions", true, level.dog_positions, problem) ||
        !read_points(dictionary, "block_positions", true, level.block_positions, problem) ||
        !read_points(dictionary, "block_sizes", true, level.block_sizes, problem) ||
        !read_points(dictionary, "weight_positions", false, level.weight_positions, problem) ||
        !read_strings(dictionary, "block_materials", level.block_materials, problem) ||
        !read_strings(dictionary, "dog_house_materials", level.dog_house_materials, problem) ||
        !read_strings(dictionary, "dog_house_types", level.dog_house_types, problem) ||
        !read_strings(dictionary, "cat_sequence", level.cat_sequence, problem) ||
        !read_strings(dictionary, "dog_kinds", level.dog_kinds, problem))
        return std::nullopt;

    if (editable ? !is_editable(level) : !level.is_valid()) {
        if (problem) {
            *problem = editable ? "the level cannot be edited: " : "";
            // `is_editable` answers only yes or no, so its substitutions are repeated on a copy to
            // find the rule that failed. Without them a draft with a blank title and 30 shots
            // would be reported as having a blank title, although the shots are what stops it.
            LevelDefinition checked = level;
            if (editable) {
                if (LevelDefinition::strip_edges(checked.title).empty()) checked.title = DRAFT_TITLE;
                if (checked.dog_positions.empty() && checked.dog_house_materials.empty() &&
                    checked.dog_house_types.empty() && checked.dog_kinds.empty())
                    checked.dog_positions.emplace_back(DRAFT_DOG_X, DRAFT_DOG_Y);
            }
            // The copy still has no dog only if one of the dog lists was filled.
            // `validity_problem` could then ask for 1 to 200 dogs, which is misleading for a
            // draft, so this case has its own message.
            const bool dogless_lists =
                editable && level.dog_positions.empty() && checked.dog_positions.empty();
            *problem += dogless_lists ? "a level without dogs may not list dog houses or dog kinds"
                                      : checked.validity_problem();
        }
        return std::nullopt;
    }
    // Runs after the check, when lists are known to be either empty or of matching length, so
    // filling the empty ones leaves them consistent.
    level.normalize_materials();

    // Only a mark of four plain values can verify; anything else is dropped without being copied, so a
    // deeply nested value from outside is never walked.
    const auto mark = dictionary.find("author_completion");
    if (mark != dictionary.end() && mark->is_object() && mark->size() == 4 &&
        std::all_of(mark->begin(), mark->end(), [](const json& v) { return v.is_primitive(); })) {
        // The mark has to be stored before it can be tested, because `is_author_completed` reads
        // the member.
        level.author_completion = *mark;
        if (level.is_author_completed()) {
            level.author_completion["shots"] = *platform::Json::as_integer(level.author_completion["shots"]);
        } else {
            level.author_completion = json::object();
        }
    }
    return level;
}

bool LevelData::is_editable(const LevelDefinition& level) {
    if (!fits(level.title, MAX_TITLE_LENGTH)) return false;
    LevelDefinition copy = level;
    if (LevelDefinition::strip_edges(copy.title).empty()) copy.title = DRAFT_TITLE;
    if (copy.dog_positions.empty()) {
        // Without this, the single placeholder dog would match lists of length one, and a level
        // with no dogs but one entry in `dog_kinds` could pass.
        if (!copy.dog_house_materials.empty() || !copy.dog_house_types.empty() || !copy.dog_kinds.empty())
            return false;
        copy.dog_positions.emplace_back(DRAFT_DOG_X, DRAFT_DOG_Y);
    }
    return copy.is_valid();
}

// Counts code points, not bytes: the eight Cyrillic letters of DRAFT_TITLE take 16 bytes but count
// as 8.
bool LevelData::fits(std::string_view text, size_t max_code_points) {
    const std::optional<size_t> count = platform::Utf8::code_point_count(text);
    return count && *count <= max_code_points;
}

std::string LevelData::canonical_text(const json& value) {
    return platform::Json::canonical_text(value).value_or("");
}

// Key order and spacing are fixed by the canonical text, so equal dictionaries give equal digests.
// A value without such text gives an empty string, not the digest of empty text.
std::string LevelData::fingerprint_of(const json& dictionary) {
    const std::optional<std::string> text = platform::Json::canonical_text(dictionary);
    return text ? platform::Sha256::hex_digest(*text) : std::string();
}

}  // namespace khv::game
