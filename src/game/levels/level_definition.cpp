/*
 * Holds the rules a level must meet, the defaults for lists left empty, the star rating, and the
 * mark that proves a level was completed. Validity is one ordered walk that names the first broken
 * rule, and a level is valid when that walk finds none. The fingerprint is taken over a copy with
 * its defaults filled in, and the mark stores it, so changing the level's content afterwards makes
 * the mark stop verifying. Recording a mark uses the same verification as reading one.
 */
#include "game/levels/level_definition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "game/data/block_materials.h"
#include "game/data/character_catalog.h"
#include "game/data/dog_house_types.h"
#include "game/levels/level_data.h"
#include "platform/io/json.h"

namespace khv::game {

namespace {

// Inside the world rectangle, which also means finite.
bool all_inside_world(const std::vector<platform::Vec2>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](platform::Vec2 p) { return LevelDefinition::WORLD_BOUNDS.has_point(p); });
}

bool fits_world(platform::Vec2 size) {
    // Comparisons with NaN are false, so a NaN size fails here, and an infinite one fails the
    // upper bounds.
    return size.x > 0.0f && size.y > 0.0f && size.x <= LevelDefinition::WORLD_BOUNDS.size.x &&
           size.y <= LevelDefinition::WORLD_BOUNDS.size.y;
}

// An empty list stands for default values throughout the level, so it is accepted whatever the
// expected count.
template <typename List>
bool empty_or_size(const List& list, size_t size) {
    return list.empty() || list.size() == size;
}

bool contains(std::span<const std::string_view> ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Unicode white space and control characters that a title or a pasted code may carry at its ends.
bool is_blank_code_point(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
    if (c == 0x1680 || (c >= 0x2000 && c <= 0x200A)) return true;
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Decodes the code point that starts at `text[i]`; `length` gets its byte count. Bytes that do not form
// a well-made sequence count as one non-blank character each.
char32_t code_point_at(std::string_view text, size_t i, size_t& length) {
    const auto b = static_cast<unsigned char>(text[i]);
    length = 1;
    if (b < 0x80) return b;
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) or one from 0xF8 up gets 0 and is treated as broken below.
    const size_t extra = b >= 0xF8 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= text.size()) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // extra bytes. For E3 80 80 the lead gives 3, and two shifts by six make 0x3000, a blank.
    char32_t c = b & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        const auto cb = static_cast<unsigned char>(text[i + k]);
        // `length` is still 1 here, so the caller moves on by a single byte after a broken
        // sequence.
        if ((cb & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (cb & 0x3F);
    }
    length = extra + 1;
    return c;
}

// The start of the code point whose last byte is `text[end - 1]`.
size_t previous_start(std::string_view text, size_t end) {
    // Steps back over continuation bytes, at most three, since a UTF-8 sequence is no longer than
    // four bytes. The result is a guess until the caller decodes from it.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return start;
}

}  // namespace

// Returns a view into `text`, so the caller must keep the underlying string alive. Text made only
// of blanks moves `begin` to the end and gives an empty view.
std::string_view LevelDefinition::strip_edges(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t length = 0;
        if (!is_blank_code_point(code_point_at(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t start = previous_start(text, end);
        size_t length = 0;
        const char32_t c = code_point_at(text, start, length);
        // A broken sequence at the end counts as a visible character.
        if (start + length != end || !is_blank_code_point(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The id of the record found is compared with the one asked for, so a record under a different id
// counts as unknown.
bool LevelDefinition::is_known_cat(std::string_view id) { return CharacterCatalog::find_cat(id).id == id; }

bool LevelDefinition::is_known_dog(std::string_view id) { return CharacterCatalog::find_dog(id).id == id; }

bool LevelDefinition::is_known_material(std::string_view id) { return BlockMaterials::is_known(id); }

bool LevelDefinition::is_known_house_type(std::string_view id) { return DogHouseTypes::is_known(id); }

bool LevelDefinition::is_valid() const { return validity_problem().empty(); }

// The order matters: later rules rely on earlier ones, and the first failure is the one reported.
// The range of `shots` is settled before it is cast to an unsigned size and before it bounds
// `par_shots`.
std::string LevelDefinition::validity_problem() const {
    const size_t dogs = dog_positions.size();
    const size_t blocks = block_positions.size();
    const auto max = static_cast<size_t>(MAX_OBJECTS);
    if (strip_edges(title).empty()) return "the title is blank";
    if (shots < MIN_SHOTS || shots > MAX_SHOTS) return "shots must be 1 to 20";
    if (!contains(BIOMES, biome)) return "the biome must be backyard, mountain or glacier";
    if (par_shots < 0 || par_shots > shots) return "par_shots must be 0 to shots";
    if (!contains(TUTORIALS, tutorial)) return "the tutorial must be empty, aim, ability or shelter";
    if (!empty_or_size(cat_sequence, static_cast<size_t>(shots)))
        return "cat_sequence must be empty or hold one cat per shot";
    if (!empty_or_size(dog_kinds, dogs)) return "dog_kinds must be empty or hold one kind per dog";
    for (const std::string& id : cat_sequence)
        if (!is_known_cat(id)) return "unknown cat in cat_sequence: \"" + id + "\"";
    for (const std::string& id : dog_kinds)
        if (!is_known_dog(id)) return "unknown dog in dog_kinds: \"" + id + "\"";
    if (dogs < 1 || dogs > max) return "a level needs 1 to 200 dogs";
    if (block_sizes.size() != blocks) return "block_positions and block_sizes must have the same length";
    if (blocks > max) return "a level holds at most 200 blocks";
    if (weight_positions.size() > max) return "a level holds at most 200 weights";
    if (!all_inside_world(weight_positions))
        return "every weight position must be finite and inside the world (x -400 to 1800, y -1000 to 1100)";
    if (!empty_or_size(block_materials, blocks)) return "block_materials must be empty or hold one per block";
    if (!empty_or_size(dog_house_materials, dogs))
        return "dog_house_materials must be empty or hold one per dog";
    if (!empty_or_size(dog_house_types, dogs)) return "dog_house_types must be empty or hold one per dog";
    for (const std::string& id : block_materials)
        if (!is_known_material(id)) return "unknown block material: \"" + id + "\"";
    for (const std::string& id : dog_house_materials)
        if (!id.empty() && !is_known_material(id)) return "unknown house material: \"" + id + "\"";
    // House types are checked against materials dog by dog. With materials {"", "wood"} the types
    // {"classic", "classic"} are refused at dog 0, which has no house. An empty type list skips
    // the loop, and `dog_house_type_at` supplies the default.
    for (size_t i = 0; i < dog_house_types.size(); ++i) {
        const std::string& type = dog_house_types[i];
        if (dog_house_material_at(static_cast<int>(i)).empty()) {
            if (!type.empty()) return "dog " + std::to_string(i) + " has a house type but no house material";
        } else if (!is_known_house_type(type)) {
            return "unknown house type of dog " + std::to_string(i) + ": \"" + type + "\"";
        }
    }
    if (!all_inside_world(dog_positions))
        return "every dog position must be finite and inside the world (x -400 to 1800, y -1000 to 1100)";
    if (!all_inside_world(block_positions))
        return "every block position must be finite and inside the world (x -400 to 1800, y -1000 to 1100)";
    for (const platform::Vec2 size : block_sizes)
        if (!fits_world(size))
            return "every block size must have width above 0 up to 2200 and height above 0 up to 2100";
    return {};
}

// With a par of 3, three shots or fewer give 3 stars, four give 2, and five or more give 1. A par
// of 0 gives no stars at all.
int LevelDefinition::stars_for_shots(int shots_used) const {
    if (par_shots == 0) return 0;
    if (shots_used <= par_shots) return 3;
    if (shots_used <= par_shots + 1) return 2;
    return 1;
}

std::string LevelDefinition::block_material_at(int index) const {
    if (block_materials.empty() || index < 0 || static_cast<size_t>(index) >= block_materials.size())
        return "wood";
    return block_materials[static_cast<size_t>(index)];
}

// Empty text means that the dog has no house, and an index outside the list gives the same answer,
// so an empty list means no houses.
std::string LevelDefinition::dog_house_material_at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= dog_house_materials.size()) return {};
    return dog_house_materials[static_cast<size_t>(index)];
}

// The material decides first: a dog without one has no house, and so no type, whatever the type
// list says.
std::string LevelDefinition::dog_house_type_at(int index) const {
    if (dog_house_material_at(index).empty()) return {};
    if (dog_house_types.empty() || static_cast<size_t>(index) >= dog_house_types.size()) return "classic";
    return dog_house_types[static_cast<size_t>(index)];
}

// Only empty lists are filled, so a second call changes nothing. House materials are filled before
// house types because each default type depends on whether that dog has a material. Empty
// `cat_sequence` and `dog_kinds` are left as they are.
void LevelDefinition::normalize_materials() {
    if (block_materials.empty()) block_materials.assign(block_positions.size(), "wood");
    if (dog_house_materials.empty()) dog_house_materials.assign(dog_positions.size(), "");
    if (dog_house_types.empty()) {
        dog_house_types.reserve(dog_positions.size());
        for (size_t i = 0; i < dog_positions.size(); ++i)
            dog_house_types.push_back(dog_house_material_at(static_cast<int>(i)).empty() ? "" : "classic");
    }
}

// Normalising first gives a level with no listed materials the same fingerprint as one that spells
// out "wood" for each block. The title, tutorial and par are covered too, so changing one of them
// also invalidates a mark.
std::string LevelDefinition::gameplay_fingerprint() const {
    LevelDefinition copy = *this;
    copy.normalize_materials();
    return LevelData::fingerprint_of(LevelData::to_dictionary(copy, false));
}

// The cheaper checks of shape and range come first; the fingerprint, which copies and hashes the
// whole level, comes last. The level itself must be valid, so a draft with a blank title or no
// dogs never counts as completed.
bool LevelDefinition::is_author_completed() const {
    const nlohmann::json& mark = author_completion;
    if (!mark.is_object() || mark.size() != 4 || !is_valid()) return false;
    const auto fingerprint = mark.find("fingerprint");
    const auto used = mark.find("shots");
    const auto cat = mark.find("cat");
    const auto dog = mark.find("dog");
    if (fingerprint == mark.end() || used == mark.end() || cat == mark.end() || dog == mark.end())
        return false;
    if (!fingerprint->is_string() || !cat->is_string() || !dog->is_string()) return false;
    const std::optional<int> shots_used = platform::Json::as_integer(*used);
    if (!shots_used || *shots_used < 0 || *shots_used > shots) return false;
    if (!is_known_cat(cat->get_ref<const std::string&>()) ||
        !is_known_dog(dog->get_ref<const std::string&>()))
        return false;
    return fingerprint->get_ref<const std::string&>() == gameplay_fingerprint();
}

// The mark is stored first because the check reads the member. If it does not verify, for example
// 7 shots used on a level that allows 5, the member ends as an empty object and any earlier mark
// is gone too.
void LevelDefinition::record_author_completion(int shots_used, std::string_view cat, std::string_view dog) {
    author_completion = nlohmann::json::object({{"fingerprint", gameplay_fingerprint()},
                                                {"shots", shots_used},
                                                {"cat", std::string(cat)},
                                                {"dog", std::string(dog)}});
    if (!is_author_completed()) author_completion = nlohmann::json::object();
}

}  // namespace khv::game
