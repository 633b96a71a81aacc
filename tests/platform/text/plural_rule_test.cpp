/*
 * Feeds plural rule text to PluralRule::parse and checks the outcome in both directions. A rule
 * that is accepted is asked how many forms it has and which form each count picks. A rule that is
 * refused must yield nothing and leave a message naming Plural-Forms. The last test holds accepted
 * rules to their range, whatever the arithmetic inside them does.
 */
#include "platform/text/plural_rule.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

constexpr std::string_view ARABIC =
    "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);";
constexpr std::string_view RUSSIAN =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

TEST(PluralRule, PicksTheFormsOfRealLanguages) {
    struct Case {
        std::string_view rule;
        int forms;
        // Pairs of a count and the form expected for it. With ARABIC, 102 gives n%100 = 2, which
        // is below both ranges and falls to form 5, while 111 gives 11 and so form 4.
        std::vector<std::pair<std::uint64_t, int>> counts;
    };
    const Case cases[] = {
        {ARABIC,
         6,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {10, 3}, {11, 4}, {99, 4}, {100, 5}, {102, 5}, {103, 3}, {111, 4}}},
        {RUSSIAN, 3, {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {111, 2}, {0, 2}}},
        {"nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
        // Precedence and associativity as in C.
        {"nplurals=8; plural=1+2*3-n/2%3;", 8, {{0, 7}, {2, 6}, {4, 5}}},
        {"nplurals=2; plural=!n || n>=5 && !(n==7);", 2, {{0, 1}, {1, 0}, {5, 1}, {7, 0}}},
        {"nplurals=4; plural=n<2 ? n : n<=3 ? 2 : 3;", 4, {{0, 0}, {1, 1}, {3, 2}, {4, 3}}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto rule = PluralRule::parse(c.rule, &error);
        // Stops the test on a refusal, since the lines below dereference the rule.
        ASSERT_TRUE(rule) << c.rule << ": " << error;
        EXPECT_EQ(rule->forms(), c.forms) << c.rule;
        for (const auto& [n, form] : c.counts) EXPECT_EQ(rule->index(n), form) << c.rule << " n=" << n;
    }
    // A rule that was not parsed has two forms and sets 1 apart from 3, as n != 1 would.
    const PluralRule fallback;
    EXPECT_EQ(fallback.forms(), 2);
    EXPECT_EQ(fallback.index(1), 0);
    EXPECT_EQ(fallback.index(3), 1);
}

TEST(PluralRule, RefusesMalformedRules) {
    // The parentheses balance and the run of '!' further down is valid C too, so it is their depth
    // or length that has to be refused.
    const std::string deep =
        "nplurals=2; plural=" + std::string(200, '(') + "n" + std::string(200, ')') + ";";
    std::string chain = "nplurals=2; plural=n";
    for (int i = 0; i < 100; ++i) chain += "+n";
    const std::string nots = "nplurals=2; plural=" + std::string(100, '!') + "n;";
    const std::string_view cases[] = {
        "",
        "nplurals=2;",
        "plural=(n != 1);",
        "nplurals=0; plural=0;",
        "nplurals=9; plural=0;",
        "nplurals=x; plural=0;",
        "nplurals=2; plural=;",
        "nplurals=2; plural=(n != 1;",
        "nplurals=2; plural=n ? 1;",
        "nplurals=2; plural=n 1;",
        "nplurals=2; plural=n = 1;",
        "nplurals=2; plural=n & 1;",
        "nplurals=2; plural=m;",
        "nplurals=2; plural=-n;",
        "nplurals=2; plural=12345678901;",
        deep,
        chain,
        nots,
    };
    for (std::string_view text : cases) {
        std::string error;
        EXPECT_FALSE(PluralRule::parse(text, &error)) << text;
        EXPECT_NE(error.find("Plural-Forms"), std::string::npos) << text << ": " << error;
    }
    // The same rule without the padding parses, so length alone is at fault here; the call also
    // shows that the error argument may be left out.
    EXPECT_FALSE(
        PluralRule::parse("nplurals=2; plural=" + std::string(PluralRule::MAX_TEXT_CHARS, ' ') + "n;"));
}

TEST(PluralRule, NoCountReachesOutsideTheForms) {
    // A rule that answers past its forms, divides by zero or wraps around still gives a form that exists.
    const auto past = PluralRule::parse("nplurals=2; plural=n;");
    ASSERT_TRUE(past);
    EXPECT_EQ(past->index(1), 1);
    EXPECT_EQ(past->index(5), 0);
    // Each division or remainder by zero has to count as 0: 0 + 0 + (0 ? 1 : 2) = 2.
    const auto zero = PluralRule::parse("nplurals=3; plural=n/(n-n) + 2%0 + (n%0 ? 1 : 2);");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->index(4), 2);
    // For 0 the unsigned subtraction wraps to a huge value. Either form is accepted, as only the
    // range matters.
    const auto wrap = PluralRule::parse("nplurals=2; plural=(n*n*n - 1 + n) > 5;");
    ASSERT_TRUE(wrap);
    for (std::uint64_t n : {std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()}) {
        const int form = wrap->index(n);
        EXPECT_TRUE(form == 0 || form == 1) << n;
    }
}

}  // namespace
}  // namespace khv::platform
