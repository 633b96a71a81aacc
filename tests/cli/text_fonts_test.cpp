/*
 * Runs the game through its command line and judges it by exit code and error text: once with a
 * font folder that lacks its fonts, then once per locale for a text screenshot.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/run_command.h"

namespace {

TEST(GameStart, RefusesToStartWithoutItsFontsNamingThem) {
    khv::testing::TempDir fonts;
    khv::testing::TempDir data;
    ::setenv("KHVOSTOBOI_FONT_DIR", fonts.path().c_str(), 1);
    ::setenv("KHVOSTOBOI_DATA_DIR", data.path().c_str(), 1);
    // KHVOSTOBOI_FONT_DIR has to be set before this call and is cleared right after it, so that
    // the next test finds the usual fonts again.
    const auto result = khv::testing::run_khvostoboi("--headless --frames 1");
    ::unsetenv("KHVOSTOBOI_FONT_DIR");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("cannot start without its fonts"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Inter-roman.var.ttf"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("NotoNastaliqUrdu-Regular.ttf"), std::string::npos) << result.err;
}

TEST(TextScene, RendersEveryLocale) {
    khv::testing::TempDir out;
    for (const char* locale : {"ru", "ar", "ur", "hi", "bn", "zh_CN", "ja"}) {
        const std::string file = out.path() + "/" + locale + ".png";
        const auto result = khv::testing::run_khvostoboi("screenshot '" + file +
                                                         "' --scene text --size 320x180 --locale " + locale);
        // Only the exit code is checked; the picture itself is not compared.
        EXPECT_EQ(result.exit_code, 0) << locale << ": " << result.err;
    }
}

}  // namespace
