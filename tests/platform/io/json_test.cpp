/*
 * Pins down the JSON layer in both directions: canonical_text and real_text turn values into one
 * exact byte form, parse reads text under strict rules, and as_number, as_integer and as_float
 * narrow a parsed value to a type. Several tests run both directions together, writing a value,
 * reading it back and comparing, with reals compared by their bits. Refusal shows as an empty
 * optional, and parse also fills a message if the caller passes a string for it. JsonParseOptions
 * relaxes single rules, while the defaults stay strict.
 */
#include "platform/io/json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

using nlohmann::json;

// Comparing bits tells -0.0 from 0.0, which == treats as equal; memcpy is a defined way to read a
// double's bytes as an integer.
std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Json, CanonicalTextOrdersKeysByCodePointAtEveryDepth) {
    json value = json::object();
    // Inserted out of order; U+FF5E sorts before U+1F600 by code point (a UTF-16 order would swap them).
    for (const char* key : {"\xF0\x9F\x98\x80", "\xEF\xBD\x9E", "я", "é", "\x7F", "b", "aa", "a", "Z", ""}) {
        value[key] = 1;
    }
    EXPECT_EQ(Json::canonical_text(value),
              "{\"\":1,\"Z\":1,\"a\":1,\"aa\":1,\"b\":1,\"\x7F\":1,\"é\":1,\"я\":1,\"\xEF\xBD\x9E\":1,"
              "\"\xF0\x9F\x98\x80\":1}");

    const json nested = json::parse(
        R"({"z":{"y":[{"d":1,"c":{"b":2,"a":3}}],"x":null},"level":{"title":"Двор","biome":"glacier"}})");
    EXPECT_EQ(
        Json::canonical_text(nested),
        R"({"level":{"biome":"glacier","title":"Двор"},"z":{"x":null,"y":[{"c":{"a":3,"b":2},"d":1}]}})");
}

TEST(Json, CanonicalTextIsCompactAndKeepsIntegersApartFromReals) {
    // nlohmann makes an object of a braced list whose items are all pairs starting with a string.
    // "big" is 2^64 - 1, which a trip through double would round to 2^64, so the exact digits
    // below show that integers are written as integers; 4 and 4.0 stay apart by the ".0".
    json value = {{"shots", 4},
                  {"scale", 4.0},
                  {"zero", -0.0},
                  {"big", std::numeric_limits<std::uint64_t>::max()},
                  {"low", std::numeric_limits<std::int64_t>::min()},
                  {"list", json::array({1, 2.5, true, nullptr, "x", json::array(), json::object()})}};
    EXPECT_EQ(Json::canonical_text(value),
              R"({"big":18446744073709551615,"list":[1,2.5,true,null,"x",[],{}],"low":-9223372036854775808,)"
              R"("scale":4.0,"shots":4,"zero":-0.0})");
}

TEST(Json, RealsAreWrittenInTheShortestFormThatReadsBackExactly) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.1, "0.1"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e-300, "1e-300"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-1.7976931348623157e308, "-1.7976931348623157e+308"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {100.0, "100.0"},
        {550.5, "550.5"},
        {1e16, "1e+16"},
        {123456.0, "123456.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(Json::real_text(value), text) << text;
        // Reading the text back gives the same bits (sign of zero included) and a real, not an integer.
        const auto parsed = Json::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        // Text such as "100" would read back as an integer, so a whole real must keep its ".0" or
        // an exponent, as in "100.0" and "1e+16".
        EXPECT_TRUE(parsed->is_number_float()) << text;
        EXPECT_EQ(bits_of(parsed->get<double>()), bits_of(value)) << text;
    }
}

TEST(Json, RealTextRoundTripsArbitraryBitPatterns) {
    // Spread over every exponent, subnormals included; a fixed seed keeps failures reproducible.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        // This xorshift step turns a nonzero state into another nonzero one, so the sequence
        // cannot get stuck at zero.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double value;
        std::memcpy(&value, &state, sizeof value);
        // An exponent field of all ones means infinity or NaN, which have no text; about 1 pattern
        // in 2048 is skipped here.
        if (!std::isfinite(value)) continue;
        const auto text = Json::real_text(value);
        ASSERT_TRUE(text.has_value());
        // A sign, 17 digits, a point and an exponent like e-308 make 24 characters, so 25 leaves
        // one to spare.
        ASSERT_LE(text->size(), 25u) << *text;
        EXPECT_EQ(bits_of(std::strtod(text->c_str(), nullptr)), bits_of(value)) << *text;
        const auto canonical = Json::canonical_text(json(value));
        ASSERT_TRUE(canonical.has_value());
        EXPECT_EQ(*canonical, *text);
    }
}

TEST(Json, CanonicalTextRefusesValuesWithoutAJsonForm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(Json::real_text(nan).has_value());
    EXPECT_FALSE(Json::real_text(-inf).has_value());
    EXPECT_FALSE(Json::canonical_text(json(nan)).has_value());
    // One bad number deep inside makes the whole text fail; nothing partial comes back.
    EXPECT_FALSE(Json::canonical_text(json{{"a", {{"b", json::array({1, inf})}}}}).has_value());
    EXPECT_FALSE(Json::canonical_text(json{{"title", "\xD0"}}).has_value());
    json bad_key = json::object();
    // These bytes spell the surrogate U+D800, which is not valid UTF-8. Keys are checked as well
    // as string values.
    bad_key["\xED\xA0\x80"] = 1;
    EXPECT_FALSE(Json::canonical_text(bad_key).has_value());
    EXPECT_FALSE(Json::canonical_text(json::binary({1, 2})).has_value());
}

TEST(Json, CanonicalTextEscapesOnlyQuotesBackslashesAndControlCharacters) {
    const json value = std::string("\"\\\b\f\n\r\t\x01\x1F\x7F/Хвост\xE2\x81\xA6") + '\0';
    EXPECT_EQ(Json::canonical_text(value),
              std::string("\"\\\"\\\\\\b\\f\\n\\r\\t\\u0001\\u001f\x7F/Хвост\xE2\x81\xA6\\u0000\""));
    // And it reads back as the same string.
    EXPECT_EQ(Json::parse(*Json::canonical_text(value)), value);
}

TEST(Json, ParseRefusesBadTextWithoutThrowing) {
    // 128 nested arrays are still accepted; 129 are refused.
    std::string deep_ok(128, '[');
    deep_ok += std::string(128, ']');
    std::string too_deep(129, '[');
    too_deep += std::string(129, ']');
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"empty", ""},
        {"white space only", " \n"},
        {"unclosed object", "{"},
        {"trailing comma", "[1,]"},
        {"trailing content", "{} x"},
        {"two values", "1 2"},
        {"single quotes", "{'a':1}"},
        {"comment", "/* x */ {}"},
        {"NaN literal", "NaN"},
        {"Infinity literal", "[Infinity]"},
        {"number overflowing a double", "[1e400]"},
        {"leading zero", "[01]"},
        {"duplicate key", R"({"a":1,"a":2})"},
        {"duplicate key deep inside", R"({"a":[{"b":1,"c":{"d":1,"d":1}}]})"},
        {"overlong form in a string", "[\"\xC0\x80\"]"},
        {"surrogate in a string", "[\"\xED\xA0\x80\"]"},
        {"stray byte outside strings", "[1]\xFF"},
        {"raw control character in a string", "[\"a\nb\"]"},
        {"lone escaped surrogate", R"(["\ud800"])"},
        {"nested too deeply", too_deep},
    };
    for (const auto& [what, text] : bad) {
        std::string error;
        EXPECT_FALSE(Json::parse(text, &error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    EXPECT_TRUE(Json::parse(deep_ok).has_value());
}

TEST(Json, ParseKeepsTheKindOfEveryNumber) {
    // The last two differ by one: 18446744073709551615 is the largest 64-bit unsigned value, and
    // 18446744073709551616 no longer fits, so it is read as a real.
    const auto value =
        Json::parse(R"({"i":4,"r":4.0,"e":1e2,"n":-7,"u":18446744073709551615,"f":18446744073709551616})");
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE((*value)["i"].is_number_integer());
    EXPECT_TRUE((*value)["r"].is_number_float());
    EXPECT_TRUE((*value)["e"].is_number_float());
    EXPECT_EQ((*value)["n"].get<int>(), -7);
    EXPECT_TRUE((*value)["u"].is_number_unsigned());
    EXPECT_TRUE((*value)["f"].is_number_float());
}

TEST(Json, DuplicateKeysCanBeAllowedExplicitly) {
    JsonParseOptions options;
    options.allow_duplicate_keys = true;
    const auto value = Json::parse(R"({"a":1,"a":2})", nullptr, options);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->size(), 1u);
}

TEST(Json, UnreadableValuesCanReadAsNullWhileBrokenTextStillFails) {
    JsonParseOptions options;
    options.unreadable_values_as_null = true;
    const std::string deep = std::string(200, '[') + "1" + std::string(200, ']');
    // Too large a number reads as null: 0.5e309 is 5e308, above the double limit of about 1.8e308,
    // while 1.5e308 fits. Too small a number reads as a zero with its sign, and a zero with a huge
    // exponent is still zero. In the last row the object is level 1 and 127 arrays reach level
    // 128, so the array at level 129 becomes null, and "b" after it is still read.
    const struct {
        std::string text;
        std::string canonical;  // of what was read
    } read[] = {
        {"[1e400,-1e400,1E+999,0.5e309]", "[null,null,null,null]"},
        {"[1e-400,-0.0000e999,1.5e308,0e999999999]", "[0.0,-0.0,1.5e+308,0.0]"},
        {R"({"s":"1e400","e":"\"1e400"})", R"({"e":"\"1e400","s":"1e400"})"},
        {R"({"a":)" + deep + R"(,"b":2})",
         R"({"a":)" + std::string(127, '[') + "null" + std::string(127, ']') + R"(,"b":2})"},
    };
    for (const auto& c : read) {
        const auto value = Json::parse(c.text, nullptr, options);
        ASSERT_TRUE(value.has_value()) << c.text.substr(0, 60);
        EXPECT_EQ(Json::canonical_text(*value).value_or("?"), c.canonical);
    }
    // What would be replaced by null is still checked as JSON: the double comma sits 200 levels
    // deep, and the last row lacks just one closing bracket.
    const std::string broken[] = {
        "[1e400",
        "[1e400,]",
        "[01e400]",
        "[1e400x]",
        std::string(200, '[') + "1,,1" + std::string(200, ']'),
        std::string(200, '['),
        std::string(200, '[') + std::string(199, ']'),
    };
    for (const std::string& text : broken)
        EXPECT_FALSE(Json::parse(text, nullptr, options).has_value()) << text.substr(0, 30);
    EXPECT_FALSE(Json::parse(deep).has_value()) << "depth still limits the strict reader";
}

TEST(Json, NumberRulesOfTheStrictReaders) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<int> integer;
        bool is_float;  // finite as a 32-bit real
    };
    // as_integer takes a whole number from -2147483647 to 2147483647 however it is written, so 4.0
    // gives 4, but the lowest int value is refused. as_float needs a value within the 32-bit
    // range: 3.4028234663852886e38 is the largest such real, and 1e39 lies beyond it. Booleans,
    // strings, null and arrays are not converted.
    const std::vector<Case> cases = {
        {"4", 4.0, 4, true},
        {"4.0", 4.0, 4, true},
        {"-4.0", -4.0, -4, true},
        {"4.5", 4.5, std::nullopt, true},
        {"2147483647", 2147483647.0, 2147483647, true},
        {"2147483647.0", 2147483647.0, 2147483647, true},
        {"-2147483647", -2147483647.0, -2147483647, true},
        {"-2147483648", -2147483648.0, std::nullopt, true},
        {"2147483648.0", 2147483648.0, std::nullopt, true},
        {"3000000000", 3000000000.0, std::nullopt, true},
        {"18446744073709551615", 18446744073709551615.0, std::nullopt, true},
        {"1e39", 1e39, std::nullopt, false},
        {"-1e39", -1e39, std::nullopt, false},
        {"1e300", 1e300, std::nullopt, false},
        {"3.4028234663852886e38", 3.4028234663852886e38, std::nullopt, true},
        {"true", std::nullopt, std::nullopt, false},
        {"\"4\"", std::nullopt, std::nullopt, false},
        {"null", std::nullopt, std::nullopt, false},
        {"[4]", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto value = Json::parse(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(Json::as_number(*value), c.number) << c.text;
        EXPECT_EQ(Json::as_integer(*value), c.integer) << c.text;
        EXPECT_EQ(Json::as_float(*value).has_value(), c.is_float) << c.text;
    }
}

}  // namespace
}  // namespace khv::platform
