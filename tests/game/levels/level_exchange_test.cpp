/*
 * Checks the shareable form of a level: a canonical JSON document, the same document as Base64
 * text behind the prefix KHB1:, and a document stored in a file. The tests start from
 * small_level(), turn it into text, damage or pad that text at one point, and expect the readers
 * to give back either an equal level or nothing. Damaged documents go through parse_document, and
 * many also through decode or read_file, so the ways in are held to the same rules. The tests
 * share no state; those that need files make their own temporary folder.
 */
#include "game/levels/level_exchange.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "game/levels/level_data.h"
#include "game/levels/level_fixtures.h"
#include "platform/io/base64.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/io/utf8.h"
#include "support/run_command.h"

namespace khv::game {
namespace {

using nlohmann::json;
using platform::Base64;
using platform::ErrorCode;
using platform::Files;
using testing::small_level;

// Levels are compared through their canonical text, so equality here means that both would be
// written out the same.
std::string canonical(const LevelDefinition& level) {
    return LevelData::canonical_text(LevelData::to_dictionary(level));
}

// Parses a good document, lets the caller alter the tree and prints it again. The output comes
// from the JSON library and not from LevelExchange, so it can hold members and values that
// LevelExchange::document would not write.
std::string document_with(const std::function<void(json&)>& change) {
    json doc = platform::Json::parse(LevelExchange::document(small_level())).value();
    change(doc);
    return doc.dump();
}

// Wraps arbitrary bytes as a code without the checks of LevelExchange::encode, which gives an
// empty string for an invalid level. This is how bad documents get as far as decode.
std::string code_of(std::string_view bytes) { return "KHB1:" + Base64::encode(bytes); }

TEST(LevelExchange, CodeRoundTripsAndStartsWithThePrefix) {
    LevelDefinition level = small_level();
    // With a completion recorded, the round trip also has to carry the author's mark, and the mark
    // must still verify after reading.
    level.record_author_completion(2, "wind", "jumper");
    const std::string code = LevelExchange::encode(level);
    ASSERT_TRUE(code.starts_with("KHB1:"));
    EXPECT_EQ(code.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(Base64::decode(code.substr(5)).value(), LevelExchange::document(level));
    const std::optional<LevelDefinition> read = LevelExchange::decode(code);
    // Stops the test on an empty result, because the next lines dereference the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(canonical(*read), canonical(level));
    EXPECT_TRUE(read->is_author_completed());
    // The document is canonical: members in the order format, level, version.
    const std::string doc = LevelExchange::document(level);
    EXPECT_TRUE(doc.starts_with("{\"format\":\"khvostoboi-level\",\"level\":{\"author_completion\":")) << doc;
    EXPECT_TRUE(doc.ends_with("},\"version\":1}")) << doc;
}

TEST(LevelExchange, InvalidLevelsHaveNoDocumentOrCode) {
    LevelDefinition level = small_level();
    level.dog_positions.clear();
    // The lists that run parallel to dog_positions are emptied with it, so that the missing dog is
    // what makes the level invalid and not lists of different lengths.
    level.dog_house_materials.clear(), level.dog_house_types.clear(), level.dog_kinds.clear();
    EXPECT_EQ(LevelExchange::document(level), "");
    EXPECT_EQ(LevelExchange::encode(level), "");
    // A document larger than 131072 bytes is refused as well.
    LevelDefinition huge = small_level();
    huge.title = std::string(140000, 'x');
    // The level itself counts as valid, so the empty results below come from the limits of the
    // exchange format and not from the validity check.
    EXPECT_TRUE(huge.is_valid());
    EXPECT_EQ(LevelExchange::document(huge), "");
    EXPECT_EQ(LevelExchange::encode(huge), "");
}

TEST(LevelExchange, CodeReadingRules) {
    const std::string code = LevelExchange::encode(small_level());
    const std::string payload = code.substr(5);
    std::string broken = "KHB1:";
    // The last piece may be shorter than 76 characters and gets a line break too, so the code also
    // ends in one.
    for (size_t i = 0; i < payload.size(); i += 76) broken += payload.substr(i, 76) + "\r\n";
    std::string dashed = code;
    const size_t plus = dashed.find_first_of("+/", 5);
    // Swaps the first "+" or "/" for its counterpart in the URL-safe alphabet. If the payload has
    // neither, the string stays empty, and the assertion before the loop stops the test: an empty
    // code would be refused for another reason and prove nothing about the alphabet.
    const std::string url_safe =
        plus == std::string::npos ? std::string() : dashed.replace(plus, 1, dashed[plus] == '+' ? "-" : "_");
    // A payload that ends in "=" padding, and one with a stray "=" inside.
    const std::string padded = code_of("{}" + std::string(1, ' '));  // 3 bytes: no padding
    // The payload is "eyB9Cg==". The case "letter after padding" cuts the last "=" and adds "A",
    // giving "eyB9Cg=A".
    const std::string one_pad = code_of("{ }\n");                    // 4 bytes: "=="
    std::string inner_pad = code;
    // The prefix takes indexes 0 to 4, so index 10 is the sixth character of the payload, well
    // before its end.
    inner_pad[10] = '=';

    struct Case {
        const char* name;
        std::string code;
        bool reads;
    };
    // Spaces, tabs and line breaks may stand anywhere in the payload, as text picks them up when
    // it is pasted. Other control characters are dropped only at the ends: a form feed inside
    // refuses the code. The prefix must match exactly, including case.
    const std::vector<Case> cases = {
        {"as written", code, true},
        {"blank lines around", "\n\n  " + code + " \t\r\n\n", true},
        {"broken into lines of 76", broken, true},
        {"spaces and tabs inside", "KHB1:" + payload.substr(0, 8) + " \t " + payload.substr(8), true},
        {"control characters at the ends", std::string("\x01\x7f") + code + "\x1b", true},
        {"prefix in lower case", "khb1:" + payload, false},
        {"other prefix", "KHB2:" + payload, false},
        {"no prefix", payload, false},
        {"prefix only", "KHB1:", false},
        {"prefix only with spaces", "KHB1:   \n", false},
        {"4n + 1 characters", code + "A", false},
        {"url-safe alphabet", url_safe, false},
        {"= inside the payload", inner_pad, false},
        {"three =", "KHB1:A===", false},
        {"a lone group of padding", "KHB1:====", false},
        {"letter after padding", one_pad.substr(0, one_pad.size() - 1) + "A", false},
        {"document of other bytes", padded, false},
        {"a form feed inside", "KHB1:" + payload.substr(0, 4) + "\f" + payload.substr(4), false},
        {"empty", "", false},
    };
    ASSERT_FALSE(url_safe.empty());
    for (const Case& c : cases) EXPECT_EQ(LevelExchange::decode(c.code).has_value(), c.reads) << c.name;
}

TEST(LevelExchange, CodeLengthIsCountedBeforeTrimming) {
    const std::string code = LevelExchange::encode(small_level());
    // Also guards the subtraction below: the sizes are unsigned, and a longer code would wrap
    // round to a huge count.
    ASSERT_LT(code.size(), LevelExchange::MAX_CODE_LENGTH);
    std::string longest = code + std::string(LevelExchange::MAX_CODE_LENGTH - code.size(), '\n');
    ASSERT_EQ(longest.size(), 196608u);
    EXPECT_TRUE(LevelExchange::decode(longest));
    // Trimming would remove the extra space, yet the code is refused, so the limit applies to the
    // text as it was handed in.
    EXPECT_FALSE(LevelExchange::decode(longest + " "));
    // Characters, not bytes: 196608 Cyrillic letters of white space and text still count as 196608.
    std::string spaced = code;
    // U+3000 takes three bytes in UTF-8 but counts as one character, so the text is far more than
    // 196608 bytes long and still within the limit. Counting from code.size() works because the
    // code is plain ASCII.
    for (size_t n = code.size(); n < 196608; ++n) spaced += "\u3000";
    ASSERT_EQ(platform::Utf8::code_point_count(spaced).value(), 196608u);
    EXPECT_TRUE(LevelExchange::decode(spaced));
    EXPECT_FALSE(LevelExchange::decode(spaced + "\u3000"));
}

TEST(LevelExchange, DecodedBytesMustBeStrictUtf8) {
    const std::string doc = LevelExchange::document(small_level());
    const size_t title = doc.find("Тестовый");
    ASSERT_NE(title, std::string::npos);
    // Each sequence breaks one rule of UTF-8. C0 80 spells U+0000 in two bytes, ED A0 80 would be
    // U+D800, and F4 90 80 80 would be U+110000, one past the last code point.
    const std::vector<std::pair<const char*, std::string>> bad = {{"overlong", "\xC0\x80"},
                                                                  {"surrogate", "\xED\xA0\x80"},
                                                                  {"lead byte 245", "\xF5\x80\x80\x80"},
                                                                  {"stray continuation", "\x80"},
                                                                  {"cut short", "\xE2\x82"},
                                                                  {"above U+10FFFF", "\xF4\x90\x80\x80"}};
    // The undamaged document reads through the same helper, so the refusals below are due to the
    // inserted bytes.
    EXPECT_TRUE(LevelExchange::decode(code_of(doc)));
    for (const auto& [name, bytes] : bad) {
        std::string damaged = doc;
        // The bytes land inside the title string, so the JSON structure around them stays whole
        // and only the encoding is wrong.
        damaged.insert(title, bytes);
        EXPECT_FALSE(LevelExchange::decode(code_of(damaged))) << name;
        EXPECT_FALSE(LevelExchange::parse_document(damaged)) << name;
    }
}

TEST(LevelExchange, DocumentMembership) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool reads;
    };
    // The version is compared as a number: 1.0 is printed as a real and still equals 1, while "1"
    // and true are refused for their type. Unknown members are refused both at the top and inside
    // the level.
    const std::vector<Case> cases = {
        {"as written", [](json&) {}, true},
        {"version 1.0", [](json& d) { d["version"] = 1.0; }, true},
        {"version 2", [](json& d) { d["version"] = 2; }, false},
        {"version \"1\"", [](json& d) { d["version"] = "1"; }, false},
        {"version true", [](json& d) { d["version"] = true; }, false},
        {"no version", [](json& d) { d.erase("version"); }, false},
        {"format of another game", [](json& d) { d["format"] = "angry-level"; }, false},
        {"format in capitals", [](json& d) { d["format"] = "KHVOSTOBOI-LEVEL"; }, false},
        {"format not a string", [](json& d) { d["format"] = 1; }, false},
        {"extra top-level member", [](json& d) { d["author"] = "Маша"; }, false},
        {"extra level member", [](json& d) { d["level"]["difficulty"] = 3; }, false},
        {"level not an object", [](json& d) { d["level"] = "x"; }, false},
        {"no level", [](json& d) { d.erase("level"); }, false},
        {"level without a dog",
         [](json& d) {
             d["level"]["dog_positions"] = json::array();
             d["level"]["dog_house_materials"] = d["level"]["dog_house_types"] = d["level"]["dog_kinds"] =
                 json::array();
         },
         false},
        {"blank title", [](json& d) { d["level"]["title"] = "\t "; }, false},
        {"every optional level key missing",
         [](json& d) {
             for (const char* key : {"biome", "weight_positions", "block_materials", "dog_house_materials",
                                     "dog_house_types", "cat_sequence", "dog_kinds", "tutorial", "par_shots"})
                 d["level"].erase(key);
         },
         true},
        {"foreign completion mark",
         [](json& d) {
             // The fingerprint is well formed in length but made up. A mark that does not belong
             // to the level must not cost the player the level; this case checks only that it
             // reads.
             d["level"]["author_completion"] = {
                 {"fingerprint", std::string(64, 'a')}, {"shots", 1}, {"cat", "classic"}, {"dog", "scout"}};
         },
         true},
    };
    for (const Case& c : cases) {
        const std::string text = document_with(c.change);
        EXPECT_EQ(LevelExchange::parse_document(text).has_value(), c.reads) << c.name;
        EXPECT_EQ(LevelExchange::decode(code_of(text)).has_value(), c.reads) << c.name;
    }
    EXPECT_FALSE(LevelExchange::parse_document("[]"));
    EXPECT_FALSE(LevelExchange::parse_document("{\"format\":\"khvostoboi-level\""));
    EXPECT_FALSE(LevelExchange::parse_document(""));
    const std::string doc = LevelExchange::document(small_level());
    // A second value after the document refuses it, while trailing white space does not.
    EXPECT_FALSE(LevelExchange::parse_document(doc + "{}"));
    EXPECT_TRUE(LevelExchange::parse_document(doc + " \n"));
}

TEST(LevelExchange, EveryCodeTheGameMakesReadsBack) {
    // Titles up to the dictionary's 1024 code points encode and decode; a longer one has no code at all.
    for (const std::string& letter : {std::string("x"), std::string("ж")}) {
        // The two lengths lie on either side of the limit. With "ж", 1024 letters are 2048 bytes,
        // which shows that the limit counts code points and not bytes.
        for (const size_t length : {size_t{1024}, size_t{1025}}) {
            LevelDefinition level = small_level();
            level.title.clear();
            for (size_t i = 0; i < length; ++i) level.title += letter;
            ASSERT_TRUE(level.is_valid());
            const std::string code = LevelExchange::encode(level);
            SCOPED_TRACE(letter + " x " + std::to_string(length));
            if (length > LevelData::MAX_TITLE_LENGTH) {
                EXPECT_EQ(code, "");
                EXPECT_EQ(LevelExchange::document(level), "");
            } else {
                EXPECT_TRUE(LevelExchange::decode(code).has_value());
            }
        }
    }
}

TEST(LevelExchange, TheAuthorsMarkIsReadValueByValue) {
    LevelDefinition level = small_level();
    level.record_author_completion(2, "wind", "jumper");
    const std::string doc = LevelExchange::document(level);
    // The closing brace picks out the mark's own shots, the last member of that object. The
    // level's shots is 4, and par_shots, though also 2, has no quote right before "shots".
    const size_t at = doc.find("\"shots\":2}");
    ASSERT_NE(at, std::string::npos) << doc;
    // The document is edited as text because a parsed tree could not hold a number such as 1e400.
    // The replaced piece, "shots":2} with its quotes, is 10 characters long, hence at + 10.
    auto with_shots = [&](const std::string& value) {
        return doc.substr(0, at) + "\"shots\":" + value + "}" + doc.substr(at + 10);
    };
    // A mark whose shots came as 1.0-style real verifies and is written back as the integer.
    const std::optional<LevelDefinition> real = LevelExchange::parse_document(with_shots("2.0"));
    ASSERT_TRUE(real);
    EXPECT_TRUE(real->is_author_completed());
    EXPECT_EQ(LevelExchange::document(*real), doc);
    // A value that cannot be read drops the mark and keeps the level.
    for (const std::string& bad :
         {std::string("1e400"), std::string(300, '[') + std::string(300, ']'), std::string("-1e999")}) {
        const std::optional<LevelDefinition> read = LevelExchange::parse_document(with_shots(bad));
        ASSERT_TRUE(read) << bad.substr(0, 10);
        EXPECT_FALSE(read->is_author_completed());
        EXPECT_TRUE(read->author_completion.empty());
        EXPECT_EQ(canonical(*read), canonical(small_level()));
    }
    // The same values where the level needs a number still refuse the level.
    const size_t point = doc.find("[900.0,");
    ASSERT_NE(point, std::string::npos) << doc;
    // Keeps the "[" at point, drops the five characters of 900.0 and goes on from the comma at
    // point + 6, so the first dog gets an x beyond the range of a double.
    EXPECT_FALSE(LevelExchange::parse_document(doc.substr(0, point + 1) + "1e400" + doc.substr(point + 6)));
}

TEST(LevelExchange, FileSizeIsBoundedBeforeParsing) {
    testing::TempDir dir;
    const std::string doc = LevelExchange::document(small_level());
    // Trailing spaces are legal JSON, so they bring the document to exactly MAX_BYTES without
    // changing its meaning. One more space then fails on size alone.
    const std::string exact = doc + std::string(LevelExchange::MAX_BYTES - doc.size(), ' ');
    const std::string path = Files::join(dir.path(), "level.khblevel");
    ASSERT_EQ(Files::write_file(path, exact), ErrorCode::SUCCESS);
    EXPECT_TRUE(LevelExchange::read_file(path));
    ASSERT_EQ(Files::write_file(path, exact + " "), ErrorCode::SUCCESS);
    EXPECT_FALSE(LevelExchange::read_file(path));
    EXPECT_FALSE(LevelExchange::parse_document(exact + " "));
    EXPECT_FALSE(LevelExchange::read_file(Files::join(dir.path(), "missing.khblevel")));
    ASSERT_EQ(Files::write_file(path, "\xEF\xBB\xBF" + doc.substr(0, 1) + "\xC0\x80" + doc.substr(1)),
              ErrorCode::SUCCESS);
    EXPECT_FALSE(LevelExchange::read_file(path));
}

TEST(LevelExchange, WritingAFileWritesTheDocumentOrNothing) {
    testing::TempDir dir;
    const std::string path = Files::join(dir.path(), "share.khblevel");
    const LevelDefinition level = small_level();
    ASSERT_EQ(LevelExchange::write_file(level, path), ErrorCode::SUCCESS);
    EXPECT_EQ(Files::read_text(path, 1 << 20).value(), LevelExchange::document(level));
    const std::optional<LevelDefinition> read = LevelExchange::read_file(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(canonical(*read), canonical(level));

    LevelDefinition invalid = level;
    invalid.shots = 0;
    EXPECT_EQ(LevelExchange::write_file(invalid, path), ErrorCode::INVALID_DATA);
    // The refused write must leave the earlier file as it was, so an invalid level never replaces
    // a good one.
    EXPECT_EQ(Files::read_text(path, 1 << 20).value(), LevelExchange::document(level));
    // The parent folders do not exist and write_file is not expected to create them. The test asks
    // only for a failure, not for a particular error code.
    EXPECT_NE(LevelExchange::write_file(level, Files::join(dir.path(), "no/such/folder.khblevel")),
              ErrorCode::SUCCESS);
}

}  // namespace
}  // namespace khv::game
