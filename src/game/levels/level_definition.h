#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::game {

// The data record of one level: the yard's biome, the number of cats, where dogs, blocks and hanging
// weights stand (world pixels of the 1280 x 720 world, x right, y down), their materials and dog houses,
// the cats and dogs that take part, the tutorial, the par for three stars and the author's winning record.
// The record owns its lists; a copy is a deep copy. Of its own operations only `normalize_materials` and
// `record_author_completion` change it.
class LevelDefinition {
public:
    // The largest number of dogs, of blocks and of weights, each list counted alone.
    static constexpr int MAX_OBJECTS = 200;
    static constexpr int MIN_SHOTS = 1;
    static constexpr int MAX_SHOTS = 20;
    static constexpr std::array<std::string_view, 3> BIOMES = {"backyard", "mountain", "glacier"};
    static constexpr std::array<std::string_view, 4> TUTORIALS = {"", "aim", "ability", "shelter"};
    // The live world of a round: x from -400 up to but not including 1800, y from -1000 up to but not
    // including 1100. Every dog, block and weight of a valid level stands inside it, and no block is wider
    // or taller than it, so a level can neither hold bodies the round throws away at once nor bodies too
    // large for the physics world.
    static constexpr platform::Rect2 WORLD_BOUNDS{{-400.0f, -1000.0f}, {2200.0f, 2100.0f}};

    std::string title = "Первый двор";
    std::string biome = "backyard";
    int shots = 4;
    std::vector<platform::Vec2> dog_positions;
    std::vector<platform::Vec2> block_positions;
    std::vector<platform::Vec2> weight_positions;
    // Width and height of each block, parallel to `block_positions`.
    std::vector<platform::Vec2> block_sizes;
    // Empty, or one material id per block; empty means every block is "wood".
    std::vector<std::string> block_materials;
    // Empty, or one entry per dog: the house material, empty for a dog without a house.
    std::vector<std::string> dog_house_materials;
    // Empty, or one entry per dog: the house type, empty exactly where the dog has no house.
    std::vector<std::string> dog_house_types;
    // Empty, or one cat id per shot.
    std::vector<std::string> cat_sequence;
    // Empty, or one dog id per dog.
    std::vector<std::string> dog_kinds;
    std::string tutorial;
    // Shots for three stars; 0 gives no stars.
    int par_shots = 0;
    // Empty, or {"fingerprint", "shots", "cat", "dog"}: the author's win of this very layout.
    nlohmann::json author_completion = nlohmann::json::object();

    bool operator==(const LevelDefinition&) const = default;

    // Whether the level can be played: every rule holds.
    bool is_valid() const;
    // The first rule that fails, in plain words for tools and logs (never shown to players); empty when the
    // level is valid.
    std::string validity_problem() const;

    // 0 to 3 stars for a win with `shots_used` shots.
    int stars_for_shots(int shots_used) const;

    // "wood" when there is no material list, else the entry.
    std::string block_material_at(int index) const;
    // Empty (no house) when there is no house material list, else the entry.
    std::string dog_house_material_at(int index) const;
    // Empty for a dog without a house; "classic" when there is no type list, else the entry.
    std::string dog_house_type_at(int index) const;

    // Fills each empty material or type list to full length; lists that hold entries are left alone.
    // The level plays, validates and fingerprints exactly as before.
    void normalize_materials();

    // SHA-256 (64 lower-case hex digits) of the canonical text of the level's dictionary without the
    // author's record, taken from a normalised copy: every gameplay field and the title count.
    std::string gameplay_fingerprint() const;

    // Whether `author_completion` proves a win of this very level.
    bool is_author_completed() const;
    // Replaces the author's record with a win of the current level; leaves it empty when the win cannot be
    // proven (an invalid level, shots outside 0..shots, an unknown cat or dog).
    void record_author_completion(int shots_used, std::string_view cat, std::string_view dog);

    // Whether `id` names a cat, a dog, a block material or a dog-house type of the game's catalogs.
    static bool is_known_cat(std::string_view id);
    static bool is_known_dog(std::string_view id);
    static bool is_known_material(std::string_view id);
    static bool is_known_house_type(std::string_view id);
    // `text` without white space and control characters at either end.
    static std::string_view strip_edges(std::string_view text);
};

}  // namespace khv::game
