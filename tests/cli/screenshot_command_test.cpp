/*
 * Runs the screenshot and splash commands and judges them by exit code, printed text and the PNG
 * they leave on disk. Sizes are read straight from the PNG header, while the comparison of two
 * picture sizes decodes the pixels and averages them over a grid. Files that a test creates go
 * into its own temporary folder.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/png_reader.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

std::string read_all(const std::string& path) {
    // A file that cannot be opened gives an empty string, which png_size turns into 0 by 0, so a
    // missing picture fails the comparison instead of crashing the test.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header chunk.
std::pair<int, int> png_size(const std::string& data) {
    // PNG stores its numbers with the highest byte first. The casts matter where char is signed:
    // 1920 is stored as 00 00 07 80, and without them the last byte would count as -128 rather
    // than 128.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
    };
    // The signature takes 8 bytes, the chunk's length and type 8 more, then width and height 4
    // each, so 24 bytes keep both reads in bounds. The name is compared from 1 because another
    // byte stands before it.
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
    return {be32(16), be32(20)};
}

TEST(ScreenshotCommand, RendersTheCanvasSceneOffscreenToAPng) {
    TempDir dir;
    const std::string out = dir.path() + "/shot.png";
    const CommandResult r =
        run_khvostoboi("screenshot '" + out + "' --scene canvas --size 320x180 --frames 2");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(png_size(read_all(out)), (std::pair<int, int>{320, 180}));

    const std::string crop = dir.path() + "/crop.png";
    ASSERT_EQ(run_khvostoboi("screenshot '" + crop + "' --size 320x180 --crop 10,20,30,40").exit_code, 0);
    // The last two crop numbers are a width and a height. Read as a far corner, 10,20,30,40 would
    // give 20 by 20.
    EXPECT_EQ(png_size(read_all(crop)), (std::pair<int, int>{30, 40}));
}

// The picture averaged over a grid of cells, each channel 0 to 255.
std::vector<double> coarse(const platform::PngPicture& picture, int columns, int rows) {
    // Cells lie row by row with three sums each, so the channels of cell n start at n * 3.
    std::vector<double> cells(static_cast<size_t>(columns * rows * 3), 0.0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.pixels[static_cast<size_t>(y * picture.width + x)];
            // Multiplying before dividing spreads the pixels over the whole grid: with 32 columns,
            // x = 639 of 640 gives 639 * 32 / 640 = 31, the last column.
            const size_t cell =
                static_cast<size_t>((y * rows / picture.height) * columns + x * columns / picture.width);
            // Takes the three low bytes of the pixel and leaves the top one out of the average.
            for (int c = 0; c < 3; ++c) cells[cell * 3 + static_cast<size_t>(c)] += (p >> (8 * c)) & 0xff;
        }
    // This is the true pixel count of a cell only when the picture divides evenly by the grid. At
    // 32 by 18, a 640x360 picture has 20 * 20 = 400 pixels a cell and 1280x720 has 40 * 40 = 1600.
    const double per_cell = static_cast<double>(picture.width / columns) * (picture.height / rows);
    for (double& v : cells) v /= per_cell;
    return cells;
}

// A scene that runs real physics shows the same moment at every picture size: the yard lives in world
// pixels and only the view stretches (the cats it holds may be gone by the time it reaches for them).
TEST(ScreenshotCommand, ActorsSceneShowsTheSameMomentAtEverySize) {
    TempDir dir;
    std::vector<std::vector<double>> grids;
    // Both sizes have the same shape and are whole multiples of the 32 by 18 grid, which coarse
    // needs for exact averages. A new size should keep to that.
    for (const char* size : {"640x360", "1280x720"}) {
        const std::string out = dir.path() + "/actors_" + size + ".png";
        const CommandResult r = run_khvostoboi("screenshot '" + out + "' --scene actors --size " + size);
        ASSERT_EQ(r.exit_code, 0) << size << ": " << r.err;
        const auto picture = platform::read_png(out, 16 << 20);
        ASSERT_TRUE(picture) << size;
        grids.push_back(coarse(*picture, 32, 18));
    }
    // The grids hold 32 * 18 * 3 = 1728 averages each, whatever the picture size. The mean
    // difference must stay below 4 of 255, which leaves room for edges drawn finer at the larger
    // size but not for a scene at another moment.
    double difference = 0.0;
    for (size_t i = 0; i < grids[0].size(); ++i) difference += std::abs(grids[0][i] - grids[1][i]);
    EXPECT_LT(difference / static_cast<double>(grids[0].size()), 4.0);
}

TEST(ScreenshotCommand, RejectsBadOptions) {
    TempDir dir;
    const std::string out = "'" + dir.path() + "/x.png'";
    const std::string bad[] = {
        "screenshot",                                    // no output
        "screenshot " + out + " --scene no_such_scene",  // unknown scene
        "screenshot " + out + " --size 0x10",            // empty picture
        "screenshot " + out + " --size 100",             // not WxH
        "screenshot " + out + " --size 99999x10",        // too large
        "screenshot " + out + " --frames -1",
        "screenshot " + out + " --crop 0,0,500,10 --size 100x100",
        "screenshot " + out + " --bogus",
        "screenshot " + out + " second.png",
    };
    // Misuse exits with 2, while a well-formed command whose file cannot be written exits with 1,
    // as the missing folder below shows.
    for (const std::string& args : bad) EXPECT_EQ(run_khvostoboi(args).exit_code, 2) << args;
    // A folder that does not exist cannot take the file.
    EXPECT_EQ(run_khvostoboi("screenshot '" + dir.path() + "/missing/x.png' --size 10x10").exit_code, 1);
}

TEST(ScreenshotCommand, RoundSceneChecksItsLocalePauseAndSafeAreaOptions) {
    TempDir dir;
    const std::string out = dir.path() + "/round.png";
    const CommandResult ok = run_khvostoboi("screenshot '" + out +
                                            "' --scene round --level campaign:2 --size 422x195 --locale ar "
                                            "--pause-at 1 --safe-area 24,0,24,11 --frames 3");
    ASSERT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_EQ(png_size(read_all(out)), (std::pair<int, int>{422, 195}));
    // The run above accepted the same options with good values, so these refusals come from the
    // values. In the third, 300 + 300 leaves nothing of a width of 422.
    const std::string bad[] = {
        "--safe-area 1,2,3",        // four insets
        "--safe-area -1,0,0,0",     // negative
        "--safe-area 300,0,300,0",  // nothing left
        "--pause-at -2",
    };
    for (const std::string& option : bad)
        EXPECT_NE(run_khvostoboi("screenshot '" + out + "' --scene round --size 422x195 " + option).exit_code,
                  0)
            << option;
}

TEST(SplashCommand, WritesTheSplashPictureAndRefusesBadUsage) {
    TempDir dir;
    const std::string out = dir.path() + "/splash.png";
    const CommandResult r = run_khvostoboi("splash '" + out + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(png_size(read_all(out)), (std::pair<int, int>{1920, 1080}));
    EXPECT_EQ(run_khvostoboi("splash a.png b.png").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("splash --bogus").exit_code, 2);
    EXPECT_EQ(run_khvostoboi("splash '" + dir.path() + "/missing/splash.png'").exit_code, 1);
}

TEST(ScreenshotCommand, AWriteThatFailsIsReportedNotWritten) {
    // /dev/full takes the open and refuses every byte, as a full disk does.
    for (const std::string& crop : {std::string(), std::string(" --crop 0,0,40,30")}) {
        // The whole picture and a cropped one are both tried, so neither way of asking may hide a
        // failed write.
        const CommandResult r = run_khvostoboi("screenshot /dev/full --scene canvas --size 160x90" + crop);
        EXPECT_EQ(r.exit_code, 1) << r.out;
        // Standard output must not name the file as if it had been written; the failure belongs on
        // the error stream.
        EXPECT_EQ(r.out.find("/dev/full:"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    }
}

TEST(SplashCommand, ReplacesTheStoredPictureWholeNeverWritingThroughIt) {
    TempDir dir;
    // What lies at the name is replaced by a new file: a link there never makes the write reach its target.
    const std::string out = dir.path() + "/splash.png";
    const std::string victim = dir.path() + "/victim.png";
    // The temporary stream closes here, so the text is on disk before the link is made and the
    // command runs.
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, out);
    const CommandResult r = run_khvostoboi("splash '" + out + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_all(victim), "precious");
    // is_symlink looks at the name itself without following it, so this shows that the link is
    // gone, not merely that a picture can be read through it.
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    EXPECT_EQ(png_size(read_all(out)), (std::pair<int, int>{1920, 1080}));
    // The two entries are the victim and the new picture; a leftover temporary file would be a
    // third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no temporary file left";
}

}  // namespace
}  // namespace khv::testing
