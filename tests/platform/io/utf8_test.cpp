/*
 * Checks UTF-8 validation, code point counting and upper-casing on byte strings. The first test
 * feeds one table to both the validator and the counter, so the two must agree on what is well
 * formed: the counter answers an empty optional where the validator says false. The other tests
 * pin the count to characters rather than bytes, and compare whole upper-cased strings, so text
 * that must stay is checked too.
 */
#include "platform/io/utf8.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

struct Utf8Case {
    const char* what;
    // Held as int because a braced value such as 0xC2 does not fit a signed char and would be a
    // narrowing error.
    std::vector<int> bytes;
    bool valid;
    std::size_t code_points;  // when valid
};

// Appends char by char, so a 0x00 in the table stays in the string; building from a C string would
// end there.
std::string to_bytes(const std::vector<int>& values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(Utf8, AcceptsWellFormedAndRejectsEveryIllFormedSequence) {
    const std::vector<Utf8Case> cases = {
        {"empty", {}, true, 0},
        {"ascii", {'K', 'H', 'B', '1', ':'}, true, 5},
        {"NUL and DEL stand alone", {0x00, 0x7F}, true, 2},
        {"smallest two-byte U+0080", {0xC2, 0x80}, true, 1},
        {"Cyrillic Х", {0xD0, 0xA5}, true, 1},
        {"largest two-byte U+07FF", {0xDF, 0xBF}, true, 1},
        {"smallest three-byte U+0800", {0xE0, 0xA0, 0x80}, true, 1},
        {"last before surrogates U+D7FF", {0xED, 0x9F, 0xBF}, true, 1},
        {"first after surrogates U+E000", {0xEE, 0x80, 0x80}, true, 1},
        {"U+FFFF", {0xEF, 0xBF, 0xBF}, true, 1},
        {"left-to-right isolate U+2066", {0xE2, 0x81, 0xA6}, true, 1},
        {"smallest four-byte U+10000", {0xF0, 0x90, 0x80, 0x80}, true, 1},
        {"largest code point U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, true, 1},
        {"mixed text", {'a', 0xD0, 0xA5, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x90, 0xB1, 'z'}, true, 5},

        {"stray continuation byte", {0x80}, false, 0},
        {"stray continuation after ascii", {'a', 0xBF}, false, 0},
        {"overlong NUL C0 80", {0xC0, 0x80}, false, 0},
        {"overlong C1 BF", {0xC1, 0xBF}, false, 0},
        {"overlong three-byte E0 80 80", {0xE0, 0x80, 0x80}, false, 0},
        {"overlong three-byte U+07FF", {0xE0, 0x9F, 0xBF}, false, 0},
        {"overlong four-byte F0 80 80 80", {0xF0, 0x80, 0x80, 0x80}, false, 0},
        {"overlong four-byte U+FFFF", {0xF0, 0x8F, 0xBF, 0xBF}, false, 0},
        {"surrogate U+D800", {0xED, 0xA0, 0x80}, false, 0},
        {"surrogate U+DFFF", {0xED, 0xBF, 0xBF}, false, 0},
        {"surrogate pair as CESU", {0xED, 0xA0, 0xBD, 0xED, 0xB2, 0xA9}, false, 0},
        {"above U+10FFFF with F4", {0xF4, 0x90, 0x80, 0x80}, false, 0},
        {"lead byte F5", {0xF5, 0x80, 0x80, 0x80}, false, 0},
        {"lead byte F8 (five-byte form)", {0xF8, 0x88, 0x80, 0x80, 0x80}, false, 0},
        {"lead byte FE", {0xFE}, false, 0},
        {"lead byte FF", {0xFF}, false, 0},
        {"two-byte cut at end", {'a', 0xD0}, false, 0},
        {"three-byte cut at end", {0xE2, 0x82}, false, 0},
        {"four-byte cut at end", {0xF0, 0x9F, 0x90}, false, 0},
        {"continuation replaced by ascii", {0xE2, 'a', 0xAC}, false, 0},
        {"continuation replaced by a lead byte", {0xD0, 0xD0, 0xA5}, false, 0},
        {"bad sequence after good text", {0xD0, 0xA5, 0xED, 0xA0, 0x80}, false, 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = to_bytes(c.bytes);
        EXPECT_EQ(Utf8::is_valid(bytes), c.valid) << c.what;
        const auto count = Utf8::code_point_count(bytes);
        EXPECT_EQ(count.has_value(), c.valid) << c.what;
        // A failed EXPECT does not stop the test, so the optional is checked before it is
        // dereferenced.
        if (c.valid && count) {
            EXPECT_EQ(*count, c.code_points) << c.what;
        }
    }
}

TEST(Utf8, CountsCodePointsNotBytes) {
    // 1024 Cyrillic letters are 2048 bytes but 1024 characters, the unit of the title limit.
    std::string title;
    for (int i = 0; i < 1024; ++i) title += "Ж";
    // Holds only if the literal is compiled as UTF-8, two bytes a letter; otherwise the count
    // below would prove nothing.
    ASSERT_EQ(title.size(), 2048u);
    EXPECT_EQ(Utf8::code_point_count(title), 1024u);
}

TEST(Utf8, CapitalsOfTheCasedScriptsAndEverythingElseKept) {
    struct Case {
        const char* in;
        const char* out;
    };
    // ÷ (U+00F7) and × (U+00D7) lie 0x20 apart, as the Latin-1 letter pairs do, so plain
    // subtraction would turn one into the other. Both σ and ς give Σ. The literals "\x80" and "b"
    // are split because a hex escape takes in the hex digits that follow it, and b is one.
    const Case cases[] = {
        {"Хвостобой", "ХВОСТОБОЙ"},
        {"ёжик щёлк", "ЁЖИК ЩЁЛК"},
        {"Tail Brawl", "TAIL BRAWL"},
        {"Bataille de queues à l'été", "BATAILLE DE QUEUES À L'ÉTÉ"},
        {"Schweifschlacht ÿ ß", "SCHWEIFSCHLACHT Ÿ ß"},
        {"łódź ğ", "ŁÓDŹ Ğ"},
        {"ουρα σ ς", "ΟΥΡΑ Σ Σ"},
        // Scripts without case, digits, signs and the division sign stay.
        {"معركة الذيول 12 ÷ ×", "معركة الذيول 12 ÷ ×"},
        {"尾巴大战 しっぽ", "尾巴大战 しっぽ"},
        {"पूँछ", "पूँछ"},
        // A cut two-byte sequence and a stray continuation byte pass through untouched.
        {"a\xD0", "A\xD0"},
        {"\x80"
         "b",
         "\x80"
         "B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::to_upper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace khv::platform
