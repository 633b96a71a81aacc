#include "platform/text/text_fill.h"

#include <string>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

TEST(TextFill, HolesAreFilledInOrderAndTheRestStaysAsItIs) {
    struct Case {
        const char* text;
        std::initializer_list<std::string> values;
        const char* filled;
    };
    const Case cases[] = {
        {"Котов: %d  ·  Собак: %d", {"3", "2"}, "Котов: 3  ·  Собак: 2"},
        {"%s: %s", {"Рыжик", "Рывок"}, "Рыжик: Рывок"},
        {"УРОВЕНЬ %02d%s", {"7", ""}, "УРОВЕНЬ 07"},
        {"%02d", {"12"}, "12"},
        {"%d%% громкости", {"80"}, "80% громкости"},
        {"%d из %d", {"1"}, "1 из %d"},  // a hole past the last value stays
        {"100%", {}, "100%"},            // a lone % at the end
        {"%x и %s", {"a"}, "%x и a"},    // not a hole this fills
        {"«%s»", {"%d"}, "«%d»"},        // a value is never filled again
    };
    for (const Case& c : cases) EXPECT_EQ(fill_text(c.text, c.values), c.filled) << c.text;
}

}  // namespace
}  // namespace khv::platform
