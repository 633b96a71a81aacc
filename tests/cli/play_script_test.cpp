/*
 * Writes small scripts to a file, lets the real program play them without a window and judges it
 * by its exit code, its output, the screenshots it saves and the profile it leaves behind. Scripts
 * and pictures lie in one temporary folder and the game's data in another, so the data folder can
 * be checked for files that should not be there. The last test uses `ui-tree`, which prints a
 * screen's controls without playing.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/png_reader.h"
#include "support/run_command.h"

namespace khv::testing {
namespace {

// The real game under `play --headless --script`, with a data folder of its own.
class PlayScriptTest : public ::testing::Test {
protected:
    // `data` is declared before `data_dir` and so is built first; its path is needed here.
    PlayScriptTest() : data_dir("KHVOSTOBOI_DATA_DIR", data.path()), audio("KHVOSTOBOI_AUDIO", "none") {}

    // `options` are added after the script's path, so a test can also pass ones that the program
    // must refuse. The script is closed, and so fully written, before the program starts.
    CommandResult play(const std::string& script, const std::string& options = {}) {
        const std::string path = scripts.path() + "/s.txt";
        std::ofstream(path, std::ios::binary) << script;
        return run_khvostoboi("play --headless --script '" + path + "' " + options);
    }

    TempDir data;
    TempDir scripts;
    ScopedEnv data_dir;
    ScopedEnv audio;
};

TEST_F(PlayScriptTest, AScriptPlaysTheGameAndReportsWhenTheFirstScreenTookInput) {
    const std::string shot = scripts.path() + "/paused.png";
    // The game opens on the campaign menu; its continue button starts the first level.
    const CommandResult r = play("click Играть  ›\nexpect Пауза\nkey Space\nexpect Передышка\nshot " + shot +
                                     "\nkey Space\nexpect-not Передышка\n",
                                 "--size 640x360");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("first_interactive_ms: ", 0), 0u) << r.out;
    // The label "first_interactive_ms: " is 22 characters long, so the number starts at index 22.
    // The check above has made sure that the label is there.
    EXPECT_GT(std::stod(r.out.substr(22)), 0.0);
    const auto picture = platform::read_png(shot, 1 << 24);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 360);
}

TEST_F(PlayScriptTest, AWonLevelIsReplayedInSlowMotionAndTheReplayEndsOnTheResultPanel) {
    const std::string shot = scripts.path() + "/replayed.png";
    // The result panel must go away while the replay runs and come back after it, with the replay
    // still on offer. The short wait after the click gives the switch some frames before the
    // `expect-not` lines look at the screen.
    const CommandResult r = play(
        "click Играть  ›\nwait 0.5\n"
        "drag 280,471 180,516\nwait-for Победа за кошками!\n"
        "click Повтор броска\nwait 0.1\n"
        "expect Повтор последнего броска\nexpect-not Победа за кошками!\nexpect-not Пауза\n"
        "click Замедление\n"
        "wait-for Победа за кошками!\nexpect Следующий уровень\nexpect Повтор броска\n"
        "expect-not Повтор последнего броска\nshot " +
        shot + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const auto picture = platform::read_png(shot, 1 << 24);
    ASSERT_TRUE(picture.has_value());
    // The win was recorded once, by the round played.
    std::ifstream in(data.path() + "/profile.json", std::ios::binary);
    const std::string profile(std::istreambuf_iterator<char>(in), {});
    // A level's id is a key under the profile's results, so finding it shows that the win was
    // stored.
    EXPECT_NE(profile.find("\"first_throw\""), std::string::npos) << profile;
}

TEST_F(PlayScriptTest, AFailedLineOrABadScriptExitsWithItsLineAndReason) {
    struct Case {
        std::string script;
        std::string options;
        int exit_code;
        std::string error;
    };
    for (const Case& c : {
             Case{"expect Играть  ›\n\nclick Нет такой кнопки\nexpect Пауза\n", "", 1,
                  "s.txt:3: click: no visible, enabled control shows \"Нет такой кнопки\""},
             Case{"wait 1\nfly 2\n", "", 1, "s.txt:2: unknown command 'fly'"},
             Case{"wait 1\n", "--size 0x10", 2, "--size wants WIDTHxHEIGHT"},
             Case{"wait 1\n", "--frames 3", 2, "no --frames or --level"},
         }) {
        const CommandResult r = play(c.script, c.options);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.script << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.script << ": " << r.err;
    }
    const CommandResult missing =
        run_khvostoboi("play --headless --script '" + scripts.path() + "/none.txt'");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
}

TEST_F(PlayScriptTest, UiTreePrintsAScreenAndLeavesTheProfileAsItWas) {
    // A profile that a save would rewrite (its keys in another order, an unknown key dropped).
    const std::string profile = data.path() + "/profile.json";
    // Compared byte for byte at the end, so even a save that kept the meaning but changed the form
    // would show.
    const std::string stored = R"({"locale":"de","cat_id":"classic","extra":1})";
    std::ofstream(profile, std::ios::binary) << stored;
    // Catches a rewrite with the same bytes, which comparing the text alone would miss.
    const auto written = std::filesystem::last_write_time(profile);

    for (const char* screen : {"home", "campaign", "roster", "editor"}) {
        const CommandResult r = run_khvostoboi(std::string("ui-tree --screen ") + screen + " --size 640x360");
        ASSERT_EQ(r.exit_code, 0) << screen << r.err;
        // The first line is the screen's root control, filling the view.
        const std::string first = r.out.substr(0, r.out.find('\n') + 1);
        EXPECT_NE(first.find(" 0,0,640,360\n"), std::string::npos) << r.out;
        // The first and last space are the same one, so the line is just a name and a place.
        EXPECT_EQ(first.find(' '), first.rfind(' ')) << "no indent, no text: " << first;
        EXPECT_NE(r.out.find("  Button \""), std::string::npos) << r.out;
    }
    std::ifstream in(profile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
    EXPECT_EQ(std::filesystem::last_write_time(profile), written);
    // The profile is the one entry allowed in the folder after all four screens have been printed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 1)
        << "no backup, no draft";

    const CommandResult unknown = run_khvostoboi("ui-tree --screen attic");
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_NE(unknown.err.find("unknown screen 'attic'"), std::string::npos);
}

}  // namespace
}  // namespace khv::testing
