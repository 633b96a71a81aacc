/*
 * Covers the rules a level must meet, the defaults behind its optional lists, the stars for a win,
 * and the fingerprint that ties an author's completion to one exact layout. Nearly every test
 * copies small_level, a valid level with four shots, two dogs and two blocks, and changes one
 * thing. The parts build on each other: a completion is recorded only for a valid level, stores
 * the fingerprint of that moment, and holds as long as a newly computed fingerprint is equal.
 * Normalizing fills empty lists and must leave that fingerprint unchanged.
 */
#include "game/levels/level_definition.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "game/levels/level_fixtures.h"

namespace khv::game {
namespace {

using testing::points;
using testing::small_level;

// Comparisons such as less-than are false for NaN, so a range check written the wrong way round
// would let it through. Infinity is kept as a separate case because it does compare.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct ValidityCase {
    const char* name;
    // Changes a fresh copy of the valid level in place; an entry with more than one statement
    // adjusts related fields so that a single rule is under test.
    std::function<void(LevelDefinition&)> change;
    bool valid;
};

TEST(LevelDefinition, ValidityFollowsEveryRule) {
    // Limits are tested on both sides, such as 20 shots against 21. With one shot, par has to come
    // down as well, or the level would fail for par above shots. Blank means more than ASCII
    // spaces: a title of no-break and ideographic spaces is refused too.
    const std::vector<ValidityCase> cases = {
        {"unchanged", [](LevelDefinition&) {}, true},
        {"blank title", [](LevelDefinition& l) { l.title = " \t\n "; }, false},
        {"title of no-break spaces", [](LevelDefinition& l) { l.title = "\u00a0\u3000"; }, false},
        {"title with spaces around", [](LevelDefinition& l) { l.title = "  Двор  "; }, true},
        {"shots 0", [](LevelDefinition& l) { l.shots = 0; }, false},
        {"shots 1", [](LevelDefinition& l) { l.shots = 1, l.par_shots = 1; }, true},
        {"shots 20", [](LevelDefinition& l) { l.shots = 20; }, true},
        {"shots 21", [](LevelDefinition& l) { l.shots = 21; }, false},
        {"unknown biome", [](LevelDefinition& l) { l.biome = "desert"; }, false},
        {"biome in capitals", [](LevelDefinition& l) { l.biome = "Glacier"; }, false},
        {"par above shots", [](LevelDefinition& l) { l.par_shots = 5; }, false},
        {"par equal to shots", [](LevelDefinition& l) { l.par_shots = 4; }, true},
        {"negative par", [](LevelDefinition& l) { l.par_shots = -1; }, false},
        {"tutorial shelter", [](LevelDefinition& l) { l.tutorial = "shelter"; }, true},
        {"unknown tutorial", [](LevelDefinition& l) { l.tutorial = "jump"; }, false},
        {"cat per shot",
         [](LevelDefinition& l) {
             l.cat_sequence = {"classic", "bomb", "ghost", "homing"};
         },
         true},
        {"three cats for four shots",
         [](LevelDefinition& l) {
             // A cat order must be empty or name one cat per shot. All three ids are known, so the
             // length alone is wrong here.
             l.cat_sequence = {"classic", "bomb", "ghost"};
         },
         false},
        {"unknown cat",
         [](LevelDefinition& l) {
             l.cat_sequence = {"classic", "bomb", "ghost", "tiger"};
         },
         false},
        {"cat id in capitals",
         [](LevelDefinition& l) {
             l.cat_sequence = {"Classic", "bomb", "ghost", "zigzag"};
         },
         false},
        {"dog kinds one short", [](LevelDefinition& l) { l.dog_kinds = {"scout"}; }, false},
        {"unknown dog",
         [](LevelDefinition& l) {
             // The list has the right length for two dogs, which leaves the unknown kind as the
             // reason.
             l.dog_kinds = {"scout", "wolf"};
         },
         false},
        {"no dog kinds", [](LevelDefinition& l) { l.dog_kinds.clear(); }, true},
        {"no dog",
         [](LevelDefinition& l) {
             // All per-dog lists are emptied, so they agree with each other and the level fails
             // purely for having no dog.
             l.dog_positions.clear();
             l.dog_house_materials.clear();
             l.dog_house_types.clear();
             l.dog_kinds.clear();
         },
         false},
        {"200 dogs",
         [](LevelDefinition& l) {
             l.dog_positions = points(200);
             // Empty lists fit any number of dogs. Left at two entries, they would make even the
             // allowed 200 dogs fail.
             l.dog_house_materials.clear(), l.dog_house_types.clear(), l.dog_kinds.clear();
         },
         true},
        {"201 dogs",
         [](LevelDefinition& l) {
             // As with 200 dogs, the other lists are cleared, so the count is the one thing that
             // differs between the two cases.
             l.dog_positions = points(201);
             l.dog_house_materials.clear(), l.dog_house_types.clear(), l.dog_kinds.clear();
         },
         false},
        {"200 blocks",
         [](LevelDefinition& l) {
             // Sizes have to grow along with positions, while materials may be left empty, which
             // makes all blocks wood.
             l.block_positions = points(200), l.block_sizes = points(200, {10, 10}),
             l.block_materials.clear();
         },
         true},
        {"201 blocks",
         [](LevelDefinition& l) {
             l.block_positions = points(201), l.block_sizes = points(201, {10, 10}),
             l.block_materials.clear();
         },
         false},
        {"sizes one short", [](LevelDefinition& l) { l.block_sizes.pop_back(); }, false},
        {"no blocks at all",
         [](LevelDefinition& l) {
             // A level needs at least one dog but no blocks, provided that positions and sizes are
             // empty together.
             l.block_positions.clear(), l.block_sizes.clear(), l.block_materials.clear();
         },
         true},
        {"200 weights", [](LevelDefinition& l) { l.weight_positions = points(200); }, true},
        {"201 weights", [](LevelDefinition& l) { l.weight_positions = points(201); }, false},
        {"weight at NaN", [](LevelDefinition& l) { l.weight_positions[0].y = NaN; }, false},
        {"dog at infinity", [](LevelDefinition& l) { l.dog_positions[1].x = INF; }, false},
        {"block at NaN", [](LevelDefinition& l) { l.block_positions[0].x = NaN; }, false},
        {"block width 0", [](LevelDefinition& l) { l.block_sizes[0].x = 0.0f; }, false},
        {"block height negative", [](LevelDefinition& l) { l.block_sizes[1].y = -1.0f; }, false},
        {"block size NaN", [](LevelDefinition& l) { l.block_sizes[1].y = NaN; }, false},
        {"block size infinite", [](LevelDefinition& l) { l.block_sizes[1].x = INF; }, false},
        {"dog at the world's left edge",
         [](LevelDefinition& l) {
             // The left edge belongs to the world, and so does the top edge at y = -1000 further
             // down.
             l.dog_positions[0] = {-400.0f, 500.0f};
         },
         true},
        {"dog past the world's right edge",
         [](LevelDefinition& l) {
             // The right edge does not belong to the world: x runs from -400 up to but not
             // including 1800. In the same way y = 1100 is already below it.
             l.dog_positions[0] = {1800.0f, 500.0f};
         },
         false},
        {"dog at 1e9 px", [](LevelDefinition& l) { l.dog_positions[1].x = 1e9f; }, false},
        {"block at the world's top edge", [](LevelDefinition& l) { l.block_positions[0].y = -1000.0f; },
         true},
        {"block below the world", [](LevelDefinition& l) { l.block_positions[0].y = 1100.0f; }, false},
        {"weight above the world", [](LevelDefinition& l) { l.weight_positions[0].y = -1000.5f; }, false},
        {"block as large as the world",
         [](LevelDefinition& l) {
             // Exactly the extent of the world: 1800 - (-400) = 2200 wide and 1100 - (-1000) =
             // 2100 high. A size may equal this, and half a pixel more is refused.
             l.block_sizes[0] = {2200.0f, 2100.0f};
         },
         true},
        {"block wider than the world", [](LevelDefinition& l) { l.block_sizes[0].x = 2200.5f; }, false},
        {"block 1e20 px tall",
         [](LevelDefinition& l) {
             // The height is finite and positive, so tests for those two properties would accept
             // it. The upper limit on size is what stops it.
             l.block_sizes[0] = {24.0f, 1e20f};
         },
         false},
        {"block materials one short", [](LevelDefinition& l) { l.block_materials = {"wood"}; }, false},
        {"unknown block material", [](LevelDefinition& l) { l.block_materials[1] = "ice"; }, false},
        {"material with capital", [](LevelDefinition& l) { l.block_materials[0] = "Wood"; }, false},
        {"empty block material", [](LevelDefinition& l) { l.block_materials[0] = ""; }, false},
        {"house materials one short", [](LevelDefinition& l) { l.dog_house_materials = {"stone"}; }, false},
        {"unknown house material", [](LevelDefinition& l) { l.dog_house_materials[1] = "paper"; }, false},
        {"house types one short", [](LevelDefinition& l) { l.dog_house_types = {"igloo"}; }, false},
        {"type for a dog without house", [](LevelDefinition& l) { l.dog_house_types[0] = "barrel"; }, false},
        {"house without type", [](LevelDefinition& l) { l.dog_house_types[1] = ""; }, false},
        {"unknown house type", [](LevelDefinition& l) { l.dog_house_types[1] = "castle"; }, false},
        {"no house types: houses are classic", [](LevelDefinition& l) { l.dog_house_types.clear(); }, true},
        {"empty types and no materials",
         [](LevelDefinition& l) {
             // Two empty types for two dogs without houses say the same as an empty list, so this
             // is valid.
             l.dog_house_materials.clear(), l.dog_house_types = {"", ""};
         },
         true},
        {"one classic type and no materials",
         [](LevelDefinition& l) {
             // A type describes a house, and a house exists only where a material is given. Naming
             // one for a dog without a material is therefore an error.
             l.dog_house_materials.clear(), l.dog_house_types = {"classic", ""};
         },
         false},
    };
    for (const ValidityCase& c : cases) {
        LevelDefinition level = small_level();
        c.change(level);
        EXPECT_EQ(level.is_valid(), c.valid) << c.name;
        // Both functions must agree: the reason is empty exactly when the level is valid, so
        // callers can use either as the test.
        EXPECT_EQ(level.validity_problem().empty(), c.valid) << c.name << ": " << level.validity_problem();
    }
}

TEST(LevelDefinition, ReportsTheFirstRuleThatFails) {
    LevelDefinition level = small_level();
    // Several rules are broken at once and then repaired in turn, so each message shows which rule
    // is checked next.
    level.shots = 0;       // rule 1
    level.biome = "moon";  // rule 2
    // The kinds of the two dogs stay in place. This breaks two rules, and the mismatch in
    // dog_kinds is reported ahead of the lack of dogs.
    level.dog_positions.clear();
    EXPECT_EQ(level.validity_problem(), "shots must be 1 to 20");
    level.shots = 4;
    EXPECT_EQ(level.validity_problem(), "the biome must be backyard, mountain or glacier");
    level.biome = "glacier";
    EXPECT_EQ(level.validity_problem(), "dog_kinds must be empty or hold one kind per dog");
}

TEST(LevelDefinition, StarsCountShotsAgainstPar) {
    struct Case {
        int par, shots_used, stars;
    };
    // Up to par gives 3 stars, one shot over gives 2, and anything beyond gives 1, so with par 3
    // the fourth shot costs a star and the fifth another. A par of 0 means the level awards no
    // stars at all.
    const Case cases[] = {{3, 1, 3}, {3, 2, 3}, {3, 3, 3}, {3, 4, 2}, {3, 5, 1}, {3, 20, 1},
                          {1, 1, 3}, {1, 2, 2}, {1, 3, 1}, {0, 1, 0}, {0, 0, 0}, {0, 9, 0}};
    for (const Case& c : cases) {
        // A default level is enough, as counting stars needs the shot numbers and not a complete
        // yard.
        LevelDefinition level;
        level.shots = 20;
        level.par_shots = c.par;
        EXPECT_EQ(level.stars_for_shots(c.shots_used), c.stars)
            << "par " << c.par << ", used " << c.shots_used;
    }
}

TEST(LevelDefinition, AccessorsFallBackWhenListsAreEmpty) {
    LevelDefinition level = small_level();
    EXPECT_EQ(level.block_material_at(1), "glass");
    EXPECT_EQ(level.dog_house_material_at(0), "");
    EXPECT_EQ(level.dog_house_material_at(1), "stone");
    EXPECT_EQ(level.dog_house_type_at(0), "");
    EXPECT_EQ(level.dog_house_type_at(1), "igloo");
    // Without a list of types, the material decides: the second dog has a stone house and so gets
    // a classic one, while the first has no house and gets no type.
    level.dog_house_types.clear();
    EXPECT_EQ(level.dog_house_type_at(0), "");
    EXPECT_EQ(level.dog_house_type_at(1), "classic");
    level.block_materials.clear();
    // With the materials gone there are no houses left, so the type of the second dog changes from
    // classic to empty although the type list was not touched again.
    level.dog_house_materials.clear();
    EXPECT_EQ(level.block_material_at(0), "wood");
    EXPECT_EQ(level.dog_house_material_at(1), "");
    EXPECT_EQ(level.dog_house_type_at(1), "");
}

TEST(LevelDefinition, NormalisingFillsOnlyEmptyListsAndKeepsTheFingerprint) {
    LevelDefinition level = small_level();
    // A third block makes the filled list longer than the original, which shows that its length
    // follows the positions.
    level.block_positions = points(3);
    level.block_sizes = points(3, {30, 30});
    level.block_materials.clear();
    level.dog_house_types.clear();
    // Taken while two lists are still empty. That it is unchanged afterwards means that an empty
    // list and its written-out defaults count as the same layout.
    const std::string before = level.gameplay_fingerprint();
    LevelDefinition normal = level;
    normal.normalize_materials();
    EXPECT_EQ(normal.block_materials, (std::vector<std::string>{"wood", "wood", "wood"}));
    // This list was already filled, so it must come through untouched.
    EXPECT_EQ(normal.dog_house_materials, level.dog_house_materials);
    EXPECT_EQ(normal.dog_house_types, (std::vector<std::string>{"", "classic"}));
    EXPECT_TRUE(normal.is_valid());
    EXPECT_EQ(normal.gameplay_fingerprint(), before);

    LevelDefinition bare = small_level();
    // With neither materials nor types, both lists are filled with empty strings, one per dog, and
    // no house appears out of nothing.
    bare.dog_house_materials.clear();
    bare.dog_house_types.clear();
    bare.normalize_materials();
    EXPECT_EQ(bare.dog_house_materials, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(bare.dog_house_types, (std::vector<std::string>{"", ""}));

    // A list of the wrong length is left as it is: the level stays invalid.
    LevelDefinition wrong = small_level();
    // One material for two blocks. Padding it would hide a mistake in the data by guessing the
    // second material, so the error is left for the validity check to report.
    wrong.block_materials = {"stone"};
    wrong.normalize_materials();
    EXPECT_EQ(wrong.block_materials, std::vector<std::string>{"stone"});
    EXPECT_FALSE(wrong.is_valid());
}

bool is_lower_hex(const std::string& text) {
    // Sixty-four hexadecimal digits are 256 bits. No position is found when every character is
    // among the allowed ones, so capitals fail the test.
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(LevelDefinition, FingerprintChangesWithEveryGameplayField) {
    const LevelDefinition base = small_level();
    const std::string fingerprint = base.gameplay_fingerprint();
    EXPECT_TRUE(is_lower_hex(fingerprint)) << fingerprint;
    // A separately built but equal level must give the same value, or a stored mark could not be
    // checked later.
    EXPECT_EQ(small_level().gameplay_fingerprint(), fingerprint);

    // One change for each field that affects play, from the title to the cat order. The dog moves
    // by the smallest step a float can make at 900, about 0.00006, so a fingerprint taken from
    // rounded coordinates would miss it. A new gameplay field needs a row here.
    const std::vector<std::pair<const char*, std::function<void(LevelDefinition&)>>> changes = {
        {"title", [](LevelDefinition& l) { l.title += "!"; }},
        {"biome", [](LevelDefinition& l) { l.biome = "glacier"; }},
        {"shots", [](LevelDefinition& l) { l.shots = 5; }},
        {"par", [](LevelDefinition& l) { l.par_shots = 3; }},
        {"tutorial", [](LevelDefinition& l) { l.tutorial = "aim"; }},
        {"dog moved a hair",
         [](LevelDefinition& l) { l.dog_positions[0].x = std::nextafter(900.0f, 1000.0f); }},
        {"block moved", [](LevelDefinition& l) { l.block_positions[1].y += 1.0f; }},
        {"block resized", [](LevelDefinition& l) { l.block_sizes[0].x = 25.0f; }},
        {"weight moved", [](LevelDefinition& l) { l.weight_positions[0].x = 961.0f; }},
        {"material", [](LevelDefinition& l) { l.block_materials[0] = "metal"; }},
        {"house material", [](LevelDefinition& l) { l.dog_house_materials[1] = "wood"; }},
        {"house type", [](LevelDefinition& l) { l.dog_house_types[1] = "fortress"; }},
        {"dog kind", [](LevelDefinition& l) { l.dog_kinds[0] = "armored"; }},
        {"cat sequence",
         [](LevelDefinition& l) {
             l.cat_sequence = {"bomb", "bomb", "bomb", "bomb"};
         }},
    };
    for (const auto& [name, change] : changes) {
        // The changes do not add up, because each starts from the base again; otherwise one field
        // that counts would hide another that does not.
        LevelDefinition level = base;
        change(level);
        EXPECT_NE(level.gameplay_fingerprint(), fingerprint) << name;
    }
    LevelDefinition marked = base;
    // The mark stays out of the fingerprint because it contains one: if it counted, recording a
    // completion would invalidate itself. The content need not be a valid mark for this check.
    marked.author_completion = {{"fingerprint", "x"}, {"shots", 1}, {"cat", "bomb"}, {"dog", "scout"}};
    EXPECT_EQ(marked.gameplay_fingerprint(), fingerprint);
}

TEST(LevelDefinition, RecordedCompletionProvesOnlyThisLayout) {
    LevelDefinition level = small_level();
    EXPECT_FALSE(level.is_author_completed());
    level.record_author_completion(3, "bomb", "armored");
    ASSERT_TRUE(level.is_author_completed());
    // Exactly four members are stored, and the check on a mark refuses one with more or fewer.
    EXPECT_EQ(level.author_completion.size(), 4u);
    EXPECT_EQ(level.author_completion["fingerprint"], level.gameplay_fingerprint());
    EXPECT_EQ(level.author_completion["shots"], 3);
    EXPECT_EQ(level.author_completion["cat"], "bomb");
    EXPECT_EQ(level.author_completion["dog"], "armored");

    LevelDefinition renamed = level;
    // A title does not change how a level plays, yet it counts as part of what was completed.
    renamed.title = "Другой двор";
    EXPECT_FALSE(renamed.is_author_completed());
    LevelDefinition moved = level;
    // Checking compares fingerprints and removes nothing. Undoing the move would therefore make
    // the old mark hold again.
    moved.block_positions[0].x += 0.5f;
    EXPECT_FALSE(moved.is_author_completed());
    EXPECT_EQ(moved.author_completion, level.author_completion);  // the record itself is untouched
    // Normalising fills lists without changing how the level plays, so the mark still holds.
    LevelDefinition implicit = small_level();
    // The mark is recorded while the type list is empty, and the fill that follows turns the
    // second entry into classic.
    implicit.dog_house_types.clear();
    implicit.record_author_completion(1, "classic", "scout");
    ASSERT_TRUE(implicit.is_author_completed());
    implicit.normalize_materials();
    EXPECT_EQ(implicit.dog_house_types[1], "classic");
    EXPECT_TRUE(implicit.is_author_completed());
}

TEST(LevelDefinition, CompletionThatCannotBeProvenIsLeftEmpty) {
    struct Case {
        const char* name;
        int shots_used;
        const char* cat;
        const char* dog;
        bool kept;
    };
    // Shots may run from 0 to the level's four, both ends included. The cat and the dog are looked
    // up in separate catalogs, so "scout" is no cat, and "Scout" with a capital is no dog.
    const Case cases[] = {
        {"zero shots", 0, "classic", "scout", true},
        {"all shots", 4, "homing", "jumper", true},
        {"more shots than the level has", 5, "classic", "scout", false},
        {"negative shots", -1, "classic", "scout", false},
        {"unknown cat", 2, "tiger", "scout", false},
        {"a dog id as cat", 2, "scout", "scout", false},
        {"unknown dog", 2, "classic", "Scout", false},
    };
    for (const Case& c : cases) {
        LevelDefinition level = small_level();
        level.record_author_completion(c.shots_used, c.cat, c.dog);
        EXPECT_EQ(level.is_author_completed(), c.kept) << c.name;
        // A refused completion leaves the mark empty instead of storing something that fails the
        // check later.
        EXPECT_EQ(level.author_completion.empty(), !c.kept) << c.name;
    }
    LevelDefinition invalid = small_level();
    // The arguments are all acceptable here, so the refusal comes from the level, which must be
    // valid before it can be marked as completed.
    invalid.biome = "moon";
    invalid.record_author_completion(1, "classic", "scout");
    EXPECT_TRUE(invalid.author_completion.empty());
}

TEST(LevelDefinition, CompletionCheckIsStrictAboutTheRecord) {
    LevelDefinition level = small_level();
    const std::string fingerprint = level.gameplay_fingerprint();
    // The first row is a good mark and the others vary one point of it. The shot count must be a
    // number with a whole value that fits an int, so 2.0 passes but 2.5, "2", true and 3000000000
    // do not. The four keys have to be there under their own names with no extra one, and the same
    // values in an array are not a mark.
    const std::vector<std::pair<nlohmann::json, bool>> marks = {
        {{{"fingerprint", fingerprint}, {"shots", 2}, {"cat", "classic"}, {"dog", "scout"}}, true},
        {{{"fingerprint", fingerprint}, {"shots", 2.0}, {"cat", "classic"}, {"dog", "scout"}}, true},
        {{{"fingerprint", fingerprint}, {"shots", 2.5}, {"cat", "classic"}, {"dog", "scout"}}, false},
        {{{"fingerprint", fingerprint}, {"shots", "2"}, {"cat", "classic"}, {"dog", "scout"}}, false},
        {{{"fingerprint", fingerprint}, {"shots", true}, {"cat", "classic"}, {"dog", "scout"}}, false},
        {{{"fingerprint", fingerprint}, {"shots", 3000000000.0}, {"cat", "classic"}, {"dog", "scout"}},
         false},
        {{{"fingerprint", fingerprint}, {"shots", 2}, {"cat", "classic"}}, false},
        {{{"fingerprint", fingerprint}, {"shots", 2}, {"cat", "classic"}, {"dog", "scout"}, {"note", ""}},
         false},
        {{{"fingerprint", fingerprint}, {"shots", 2}, {"cat", "classic"}, {"hound", "scout"}}, false},
        {{{"fingerprint", 7}, {"shots", 2}, {"cat", "classic"}, {"dog", "scout"}}, false},
        {{{"fingerprint", fingerprint}, {"shots", 2}, {"cat", nlohmann::json::array()}, {"dog", "scout"}},
         false},
        {{{"fingerprint", std::string(64, '0')}, {"shots", 2}, {"cat", "classic"}, {"dog", "scout"}}, false},
        {nlohmann::json::array({fingerprint, 2, "classic", "scout"}), false},
    };
    for (const auto& [mark, expected] : marks) {
        // Assigned directly, because the recording method would never produce most of these. The
        // same level can be used throughout, since its mark has no effect on the fingerprint
        // computed at the top.
        level.author_completion = mark;
        EXPECT_EQ(level.is_author_completed(), expected) << mark.dump();
    }
}

TEST(LevelDefinition, CopiesAreDeep) {
    LevelDefinition level = small_level();
    level.record_author_completion(2, "classic", "scout");
    LevelDefinition copy = level;
    // One element is changed in each kind of member that holds data elsewhere: a list of points, a
    // list of strings and the JSON mark. If a copy shared any of them, editing a duplicate would
    // alter the original level.
    copy.dog_positions[0].x = 1.0f;
    copy.block_materials[0] = "metal";
    copy.author_completion["shots"] = 1;
    EXPECT_EQ(level.dog_positions[0].x, 900.0f);
    EXPECT_EQ(level.block_materials[0], "wood");
    EXPECT_EQ(level.author_completion["shots"], 2);
}

}  // namespace
}  // namespace khv::game
