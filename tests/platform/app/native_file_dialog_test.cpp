#include "platform/app/native_file_dialog.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

// Waits (polling, as the frame loop does) until the program has ended.
NativeFileDialog::State finish(NativeFileDialog& dialog) {
    for (int i = 0; i < 5000 && dialog.poll() == NativeFileDialog::State::RUNNING; ++i) {
        struct timespec pause {
            0, 1000000
        };
        nanosleep(&pause, nullptr);
    }
    return dialog.state();
}

std::string program(const char* name) {
    const std::string path = NativeFileDialog::find_program(name);
    EXPECT_FALSE(path.empty()) << name;
    return path;
}

TEST(NativeFileDialog, TheProgramsOutputExitAndSizeDecideTheOutcome) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        NativeFileDialog::State state;
        std::string path;
    };
    const std::string echo = program("echo");
    const std::string long_name(NativeFileDialog::MAX_OUTPUT + 10, 'x');
    const std::vector<Case> cases = {
        {"a chosen path",
         {echo, "/home/me/level.khblevel"},
         NativeFileDialog::State::CHOSEN,
         "/home/me/level.khblevel"},
        {"a path with spaces and quotes is taken as it is",
         {echo, "/tmp/my \"yard\"; rm -rf ~.khblevel"},
         NativeFileDialog::State::CHOSEN,
         "/tmp/my \"yard\"; rm -rf ~.khblevel"},
        {"closed without choosing", {program("false")}, NativeFileDialog::State::CANCELLED, ""},
        {"nothing written", {program("true")}, NativeFileDialog::State::UNAVAILABLE, ""},
        {"two lines are no path", {echo, "-e", "a\nb"}, NativeFileDialog::State::UNAVAILABLE, ""},
        {"output past the bound", {echo, long_name}, NativeFileDialog::State::UNAVAILABLE, ""},
        {"endless output", {program("yes")}, NativeFileDialog::State::UNAVAILABLE, ""},
    };
    for (const Case& c : cases) {
        NativeFileDialog dialog;
        ASSERT_TRUE(dialog.start_program(c.args)) << c.what;
        EXPECT_EQ(finish(dialog), c.state) << c.what;
        EXPECT_EQ(dialog.path(), c.path) << c.what;
    }
    NativeFileDialog missing;
    EXPECT_FALSE(missing.start_program({"/nonexistent/zenity"}));
    EXPECT_EQ(missing.state(), NativeFileDialog::State::UNAVAILABLE);
}

TEST(NativeFileDialog, CancellingStopsARunningProgram) {
    NativeFileDialog dialog;
    ASSERT_TRUE(dialog.start_program({program("sleep"), "30"}));
    EXPECT_EQ(dialog.poll(), NativeFileDialog::State::RUNNING);
    dialog.cancel();
    EXPECT_EQ(dialog.state(), NativeFileDialog::State::IDLE);
}

TEST(NativeFileDialog, ArgumentListsCarryTheTitleFilterAndProposedName) {
    FileDialogRequest save{
        true, "Сохранить файл", "*.khblevel", "Уровень «Хвостобой»", "application/json", "level.khblevel"};
    EXPECT_EQ(NativeFileDialog::zenity_arguments(save),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Сохранить файл", "--save",
                                        "--confirm-overwrite", "--filename=level.khblevel",
                                        "--file-filter=Уровень «Хвостобой» | *.khblevel"}));
    EXPECT_EQ(NativeFileDialog::kdialog_arguments(save),
              (std::vector<std::string>{"kdialog", "--title", "Сохранить файл", "--getsavefilename",
                                        "level.khblevel", "*.khblevel|Уровень «Хвостобой»"}));
    FileDialogRequest open = save;
    open.save = false;
    open.proposed_name.clear();
    EXPECT_EQ(NativeFileDialog::kdialog_arguments(open)[3], "--getopenfilename");
    for (const std::string& a : NativeFileDialog::zenity_arguments(open)) EXPECT_NE(a, "--save");
}

TEST(NativeFileDialog, ProgramsAreFoundOnlyAsExecutablesOnPath) {
    EXPECT_FALSE(NativeFileDialog::find_program("sh").empty());
    EXPECT_TRUE(NativeFileDialog::find_program("no-such-program-here").empty());
    EXPECT_TRUE(NativeFileDialog::find_program("../bin/sh").empty());
    EXPECT_TRUE(NativeFileDialog::find_program("").empty());
}

}  // namespace
}  // namespace khv::platform
