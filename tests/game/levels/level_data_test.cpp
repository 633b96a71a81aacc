/*
 * Checks the conversion between a level and its JSON dictionary, in both directions. Most tests
 * start from the smallest dictionary that reads, change one thing and look at whether
 * from_dictionary returns a level; its optional arguments select the looser rules for drafts and
 * receive the reason for a refusal. The later tests go the other way through to_dictionary and
 * canonical_text, and check that text, level and fingerprint survive the trip. The completion mark
 * is treated apart: a bad one is dropped while the level is kept.
 */
#include "game/levels/level_data.h"

#include <functional>

#include <gtest/gtest.h>

#include "game/levels/level_fixtures.h"
#include "platform/io/json.h"

namespace khv::game {
namespace {

using nlohmann::json;
using testing::small_level;

// The smallest dictionary that reads: the required keys only.
json minimal_dictionary() {
    // The nested json::array calls keep a point an array; a bare braced list can be taken for an
    // object or a single value by the JSON library. Both block lists are empty but present,
    // because their keys are required.
    return {{"title", "Двор"},
            {"shots", 3},
            {"dog_positions", json::array({json::array({800.0, 590.0})})},
            {"block_positions", json::array()},
            {"block_sizes", json::array()}};
}

json parsed(const std::string& text) {
    const std::optional<json> value = platform::Json::parse(text);
    // This is an EXPECT because the fatal form needs a function that returns void. On a parse
    // failure the caller gets a JSON null and carries on.
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json());
}

TEST(LevelData, NumberRulesForShots) {
    struct Case {
        const char* shots;  // JSON text of the value
        bool reads;
    };
    // A number must be whole in value, not in spelling, so 4.0 reads as 4 and 4.5 does not.
    // 3000000000 is whole but above the 32-bit limit of 2147483647, and 20 and 21 lie on either
    // side of the shot limit.
    const Case cases[] = {{"4", true},     {"4.0", true},         {"4.5", false},  {"\"4\"", false},
                          {"true", false}, {"3000000000", false}, {"1e39", false}, {"null", false},
                          {"[4]", false},  {"20", true},          {"21", false}};
    for (const Case& c : cases) {
        json d = minimal_dictionary();
        d["shots"] = parsed(c.shots);
        const std::optional<LevelDefinition> level = LevelData::from_dictionary(d);
        EXPECT_EQ(level.has_value(), c.reads) << "shots " << c.shots;
        if (level) {
            // std::stoi stops at the decimal point, so "4.0" gives 4 as expected.
            EXPECT_EQ(level->shots, std::stoi(c.shots));
        }
    }
    for (const Case& c : cases) {
        json d = minimal_dictionary();
        // With 20 shots, par may go up to 20, so the same table gives the same answers: 20 is
        // allowed and 21 is above the shots. A null still fails, although the key could have been
        // left out.
        d["shots"] = 20;
        d["par_shots"] = parsed(c.shots);
        EXPECT_EQ(LevelData::from_dictionary(d).has_value(), c.reads) << "par_shots " << c.shots;
    }
}

TEST(LevelData, MissingOptionalKeysTakeTheirDefaults) {
    json d = minimal_dictionary();
    // Two blocks and two dogs make the length of the filled lists visible: each default list must
    // get one entry per object, not a single entry.
    d["block_positions"] = json::array({json::array({700, 600}), json::array({760.5, 600})});
    d["block_sizes"] = json::array({json::array({20, 40}), json::array({20.25, 40})});
    d["dog_positions"].push_back(json::array({900, 590}));
    const std::optional<LevelDefinition> level = LevelData::from_dictionary(d);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->title, "Двор");
    EXPECT_EQ(level->biome, "backyard");
    EXPECT_EQ(level->tutorial, "");
    EXPECT_EQ(level->par_shots, 0);
    EXPECT_TRUE(level->weight_positions.empty());
    EXPECT_EQ(level->block_materials, (std::vector<std::string>{"wood", "wood"}));
    // An empty string stands for a dog without a house, so the default for a house is none, while
    // the default for a block is wood.
    EXPECT_EQ(level->dog_house_materials, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(level->dog_house_types, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(level->cat_sequence.empty());
    EXPECT_TRUE(level->dog_kinds.empty());
    // 20.25 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(level->block_sizes[1], platform::Vec2(20.25f, 40.0f));
}

TEST(LevelData, RequiredKeysAndShapesAreChecked) {
    // Each entry spoils one thing in a dictionary that otherwise reads. They cover keys that are
    // required, types, the shape of points and list lengths, and then levels that are well formed
    // but break a validity rule.
    const std::vector<std::pair<const char*, std::function<void(json&)>>> failing = {
        {"no title", [](json& d) { d.erase("title"); }},
        {"title not a string", [](json& d) { d["title"] = 5; }},
        {"no shots", [](json& d) { d.erase("shots"); }},
        {"no dog positions", [](json& d) { d.erase("dog_positions"); }},
        {"no block positions", [](json& d) { d.erase("block_positions"); }},
        {"no block sizes even without blocks", [](json& d) { d.erase("block_sizes"); }},
        {"biome not a string", [](json& d) { d["biome"] = json::array(); }},
        {"tutorial null", [](json& d) { d["tutorial"] = nullptr; }},
        {"point of three",
         [](json& d) {
             d["dog_positions"][0] = json::array({1, 2, 3});
         }},
        {"point of one", [](json& d) { d["dog_positions"][0] = json::array({1}); }},
        {"point with a string",
         [](json& d) {
             d["dog_positions"][0] = json::array({"1", 2});
         }},
        {"point with a boolean",
         [](json& d) {
             d["dog_positions"][0] = json::array({true, 2});
         }},
        {"point too large for 32 bits",
         [](json& d) {
             // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so it
             // would turn into infinity if it were narrowed unchecked.
             d["dog_positions"][0] = json::array({1e39, 0});
         }},
        {"point as an object",
         [](json& d) {
             d["dog_positions"][0] = json{{"x", 1}, {"y", 2}};
         }},
        {"positions not an array", [](json& d) { d["block_positions"] = json::object(); }},
        {"201 weights",
         [](json& d) {
             d["weight_positions"] = json(std::vector<json>(201, json::array({1, 1})));
         }},
        {"201 dogs",
         [](json& d) {
             d["dog_positions"] = json(std::vector<json>(201, json::array({1, 1})));
         }},
        {"weights not an array", [](json& d) { d["weight_positions"] = "none"; }},
        {"kinds not strings", [](json& d) { d["dog_kinds"] = json::array({1}); }},
        {"materials not an array", [](json& d) { d["block_materials"] = "wood"; }},
        {"mismatched blocks",
         [](json& d) {
             // One position against no sizes: the two lists describe the same blocks and must be
             // equally long.
             d["block_positions"] = json::array({json::array({1, 1})});
         }},
        {"invalid level: no dog", [](json& d) { d["dog_positions"] = json::array(); }},
        {"invalid level: blank title", [](json& d) { d["title"] = "   "; }},
        {"not an object", [](json& d) { d = json::array(); }},
    };
    // If the unchanged dictionary did not read, every case below would fail for the wrong reason
    // and still appear to pass.
    ASSERT_TRUE(LevelData::from_dictionary(minimal_dictionary()));
    for (const auto& [name, change] : failing) {
        json d = minimal_dictionary();
        change(d);
        std::string problem;
        EXPECT_FALSE(LevelData::from_dictionary(d, false, &problem)) << name;
        // A refusal has to come with a reason, whether it arises while reading a key or from the
        // validity rules afterwards.
        EXPECT_FALSE(problem.empty()) << name;
    }
    json many = minimal_dictionary();
    // The limit itself is allowed: 200 entries read, while the 201 in the table above do not.
    many["weight_positions"] = json(std::vector<json>(200, json::array({1, 1})));
    many["dog_positions"] = json(std::vector<json>(200, json::array({3.5, 1})));
    EXPECT_TRUE(LevelData::from_dictionary(many));
}

TEST(LevelData, TextLimitsCountCodePoints) {
    struct Case {
        std::string title;
        bool reads;
    };
    std::string cyrillic_1024;
    for (int i = 0; i < 1024; ++i) cyrillic_1024 += "ж";  // two bytes each
    // The third title is 2048 bytes long and still reads, because the limit of 1024 applies to
    // characters. A count of bytes would cut Cyrillic titles at half the length.
    const Case titles[] = {{std::string(1024, 'a'), true},
                           {std::string(1025, 'a'), false},
                           {cyrillic_1024, true},
                           {cyrillic_1024 + "ж", false}};
    for (const Case& c : titles) {
        json d = minimal_dictionary();
        d["title"] = c.title;
        EXPECT_EQ(LevelData::from_dictionary(d).has_value(), c.reads) << c.title.size() << " bytes";
        // The looser draft rules relax what a title may lack, not how long it may be.
        EXPECT_EQ(LevelData::from_dictionary(d, true).has_value(), c.reads)
            << c.title.size() << " bytes, editable";
    }
    // A 129-character entry fails on its length; one of 128 gets as far as the catalog (an unknown cat).
    for (const size_t length : {128u, 129u}) {
        json d = minimal_dictionary();
        // Three cats match the three shots, so the list length gives no reason to refuse and the
        // last entry alone is at fault.
        d["cat_sequence"] = json::array({"classic", "classic", std::string(length, 'c')});
        std::string problem;
        EXPECT_FALSE(LevelData::from_dictionary(d, false, &problem));
        // Both lengths are refused, so the message is what tells them apart: just the longer entry
        // may be blamed on its length.
        EXPECT_EQ(problem.find("longer than 128") != std::string::npos, length == 129) << problem;
    }
    json d = minimal_dictionary();
    d["cat_sequence"] = json(std::vector<std::string>(201, "classic"));
    EXPECT_FALSE(LevelData::from_dictionary(d));
}

TEST(LevelData, EditableDraftsMayLackTitleAndDogs) {
    json draft = minimal_dictionary();
    draft["title"] = " ";
    draft["dog_positions"] = json::array();
    EXPECT_FALSE(LevelData::from_dictionary(draft));
    // The same dictionary that was just refused is read again with the draft flag set, so the flag
    // alone makes the difference.
    const std::optional<LevelDefinition> level = LevelData::from_dictionary(draft, true);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->title, " ");  // the check never changes the level
    EXPECT_TRUE(level->dog_positions.empty());
    EXPECT_TRUE(LevelData::is_editable(*level));
    EXPECT_FALSE(level->is_valid());

    for (const char* key : {"dog_kinds", "dog_house_materials", "dog_house_types"}) {
        json with_list = draft;
        // "scout" and the empty string are valid entries in themselves. What is wrong is that
        // there is one entry for no dogs, and drafts are held to that rule too.
        with_list[key] = json::array({key == std::string("dog_kinds") ? "scout" : ""});
        EXPECT_FALSE(LevelData::from_dictionary(with_list, true)) << key;
    }
    json bad_biome = draft;
    bad_biome["biome"] = "moon";
    EXPECT_FALSE(LevelData::from_dictionary(bad_biome, true));
}

TEST(LevelData, CompletionMarkIsKeptOnlyWhenItVerifies) {
    LevelDefinition level = small_level();
    level.record_author_completion(2, "magnet", "armored");
    ASSERT_TRUE(level.is_author_completed());
    const json with_mark = LevelData::to_dictionary(level);
    ASSERT_TRUE(with_mark.contains("author_completion"));
    // The second argument leaves the mark out even though it verifies.
    EXPECT_FALSE(LevelData::to_dictionary(level, false).contains("author_completion"));

    const std::optional<LevelDefinition> read = LevelData::from_dictionary(with_mark);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->is_author_completed());
    EXPECT_EQ(read->author_completion, level.author_completion);

    // A mark made for another layout is dropped; the level still reads.
    json moved = with_mark;
    // Moving one block changes the level's fingerprint, so the one stored in the mark no longer
    // matches.
    moved["block_positions"][0][0] = 881.0;
    const std::optional<LevelDefinition> other = LevelData::from_dictionary(moved);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->author_completion.empty());
    EXPECT_FALSE(LevelData::to_dictionary(*other).contains("author_completion"));

    // A mark of the wrong type or with members absent does not make the level unreadable, unlike a
    // wrong type in other optional keys such as the tutorial. The level is worth more than the
    // proof attached to it.
    for (const json& bad : {json("done"), json::array(), json{{"fingerprint", "f"}}}) {
        json d = with_mark;
        d["author_completion"] = bad;
        const std::optional<LevelDefinition> level_read = LevelData::from_dictionary(d);
        ASSERT_TRUE(level_read) << bad.dump();
        EXPECT_TRUE(level_read->author_completion.empty());
    }
    // A mark that no longer verifies on the level is not written.
    LevelDefinition stale = level;
    // The title is part of the fingerprint, so renaming is enough to invalidate the mark that was
    // copied along.
    stale.title = "Переименован";
    EXPECT_FALSE(LevelData::to_dictionary(stale).contains("author_completion"));
}

TEST(LevelData, CanonicalTextSurvivesARoundTrip) {
    LevelDefinition level = small_level();
    // One third has no finite decimal or binary form, so it comes back equal only if enough digits
    // are written.
    level.block_positions.push_back({1.0f / 3.0f, 1e-7f});
    // Reals of every kind that a level inside the world can hold: a fraction, a tiny size, the largest.
    level.block_sizes.push_back({2199.9998f, 1.2345679e-7f});
    level.block_materials.push_back("metal");
    // The quote, the backslash and the tab have to be escaped in JSON and restored on reading; the
    // Cyrillic letters add characters of more than one byte.
    level.title = "Двор \"кавычки\" \\ и\tтаб";
    level.record_author_completion(1, "frost", "scout");
    // Reading fills in lists that are absent, so the level is filled in beforehand to make the two
    // comparable. The mark recorded just above stays valid, because normalizing leaves the
    // fingerprint alone.
    level.normalize_materials();
    const std::string text = LevelData::canonical_text(LevelData::to_dictionary(level));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(
        text.starts_with("{\"author_completion\":{\"cat\":\"frost\",\"dog\":\"scout\",\"fingerprint\":"))
        << text.substr(0, 80);

    const std::optional<LevelDefinition> read = LevelData::from_dictionary(parsed(text));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, level);
    // Writing the level that was read must give the same bytes again. Equal levels alone would not
    // show that the text is stable.
    EXPECT_EQ(LevelData::canonical_text(LevelData::to_dictionary(*read)), text);
    EXPECT_EQ(read->gameplay_fingerprint(), level.gameplay_fingerprint());
}

TEST(LevelData, CanonicalKeyOrderCoversEveryKey) {
    LevelDefinition level = small_level();
    // The mark is written only when there is one that verifies, so without this line the
    // dictionary would be one key short of KEYS.
    level.record_author_completion(1, "classic", "scout");
    const json d = LevelData::to_dictionary(level);
    ASSERT_EQ(d.size(), LevelData::KEYS.size());
    const std::string text = LevelData::canonical_text(d);
    size_t last = 0;
    for (const std::string_view key : LevelData::KEYS) {
        // Each key follows the previous one (inner keys of the mark may repeat a name, so search onward).
        const size_t at = text.find("\"" + std::string(key) + "\":", last);
        ASSERT_NE(at, std::string::npos) << key;
        // The next search starts just inside the key that was found. A key that stands earlier in
        // the text than KEYS says is then not found, and the check above fails.
        last = at + 1;
    }
}

}  // namespace
}  // namespace khv::game
