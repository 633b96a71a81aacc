/*
 * Checks the file dialog that runs as a separate program, using small system programs in place of
 * a real dialog. A case starts a program, polls until it has ended and compares the state and path
 * that its output, exit code and error text lead to. Other tests cover cancelling, the argument
 * lists built for zenity and kdialog, and the search for executables.
 */
#include "platform/app/file_dialog_program.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/eventually.h"

namespace khv::platform {
namespace {

// Waits (polling, as the frame loop does) until the program has ended.
FileDialogProgram::State finish(FileDialogProgram& dialog) {
    // The state moves on through poll(), so waiting without polling would not end. What the last
    // poll left is then read from state().
    khv::testing::eventually([&] { return dialog.poll() != FileDialogProgram::State::RUNNING; });
    return dialog.state();
}

std::string program(const char* name) {
    const std::string path = FileDialogProgram::find_program(name);
    // EXPECT is used because ASSERT cannot return from a function that has a result. A missing
    // program is reported here and the empty path is still passed on.
    EXPECT_FALSE(path.empty()) << name;
    return path;
}

TEST(FileDialogProgram, TheProgramsOutputExitAndSizeDecideTheOutcome) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        FileDialogProgram::State state;
        std::string path;
    };
    const std::string echo = program("echo");
    const std::string sh = program("sh");
    // Ten characters over the bound, so the output is too long even before echo adds its line
    // break.
    const std::string long_name(FileDialogProgram::MAX_OUTPUT + 10, 'x');
    // A clean exit with a single line is a choice, while a clean exit with no line, several lines
    // or too much output is no usable dialog. A failing exit is a cancel unless the error text
    // speaks of a display that cannot be reached. Quotes and semicolons in a path come back
    // unchanged because no shell reads the arguments unless the case starts sh itself. The 100000
    // bytes of chatter exceed a usual 64 KiB pipe, so error output must be drained or the program
    // would block before its choice.
    const std::vector<Case> cases = {
        {"a chosen path",
         {echo, "/home/me/level.khblevel"},
         FileDialogProgram::State::CHOSEN,
         "/home/me/level.khblevel"},
        {"a path with spaces and quotes is taken as it is",
         {echo, "/tmp/my \"yard\"; rm -rf ~.khblevel"},
         FileDialogProgram::State::CHOSEN,
         "/tmp/my \"yard\"; rm -rf ~.khblevel"},
        {"closed without choosing", {program("false")}, FileDialogProgram::State::CANCELLED, ""},
        {"nothing written", {program("true")}, FileDialogProgram::State::UNAVAILABLE, ""},
        {"two lines are no path", {echo, "-e", "a\nb"}, FileDialogProgram::State::UNAVAILABLE, ""},
        {"output past the bound", {echo, long_name}, FileDialogProgram::State::UNAVAILABLE, ""},
        {"endless output", {program("yes")}, FileDialogProgram::State::UNAVAILABLE, ""},
        {"no display to open",
         {sh, "-c", "echo 'Gtk-WARNING **: cannot open display: :9' >&2; exit 1"},
         FileDialogProgram::State::UNAVAILABLE,
         ""},
        {"no display to connect to",
         {sh, "-c", "echo 'qt.qpa.xcb: could not connect to display' >&2; exit 1"},
         FileDialogProgram::State::UNAVAILABLE,
         ""},
        {"a cancel with chatter",
         {sh, "-c", "echo 'Gtk-Message: mapped without a transient parent' >&2; exit 1"},
         FileDialogProgram::State::CANCELLED,
         ""},
        {"endless chatter, then a choice",
         {sh, "-c", "yes 'Gtk-Message: x' | head -c 100000 >&2; echo /a.khblevel"},
         FileDialogProgram::State::CHOSEN,
         "/a.khblevel"},
    };
    for (const Case& c : cases) {
        FileDialogProgram dialog;
        // Starting succeeds even for cases that end as UNAVAILABLE, since that verdict depends on
        // what the program does once it runs.
        ASSERT_TRUE(dialog.start_program(c.args)) << c.what;
        EXPECT_EQ(finish(dialog), c.state) << c.what;
        EXPECT_EQ(dialog.path(), c.path) << c.what;
    }
    FileDialogProgram missing;
    // A program that does not exist fails at the start, and the state is UNAVAILABLE at once,
    // without a poll.
    EXPECT_FALSE(missing.start_program({"/nonexistent/zenity"}));
    EXPECT_EQ(missing.state(), FileDialogProgram::State::UNAVAILABLE);
}

TEST(FileDialogProgram, CancellingStopsARunningProgram) {
    FileDialogProgram dialog;
    // Thirty seconds is long enough that the first poll finds the program still running.
    ASSERT_TRUE(dialog.start_program({program("sleep"), "30"}));
    EXPECT_EQ(dialog.poll(), FileDialogProgram::State::RUNNING);
    dialog.cancel();
    // The state is IDLE right after cancel(), with no further poll, so it is not mistaken for the
    // user's own CANCELLED.
    EXPECT_EQ(dialog.state(), FileDialogProgram::State::IDLE);
}

TEST(FileDialogProgram, ArgumentListsCarryTheTitleFilterAndProposedName) {
    FileDialogRequest save{
        true, "Сохранить файл", "*.khblevel", "Уровень «Хвостобой»", "application/json", "level.khblevel",
        ""};
    // The two programs want the filter in opposite order: zenity takes the name and then the
    // pattern, kdialog the pattern and then the name.
    EXPECT_EQ(FileDialogProgram::zenity_arguments(save),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Сохранить файл", "--save",
                                        "--confirm-overwrite", "--filename=level.khblevel",
                                        "--file-filter=Уровень «Хвостобой» | *.khblevel"}));
    EXPECT_EQ(FileDialogProgram::kdialog_arguments(save),
              (std::vector<std::string>{"kdialog", "--title", "Сохранить файл", "--getsavefilename",
                                        "level.khblevel", "*.khblevel|Уровень «Хвостобой»"}));
    FileDialogRequest open = save;
    open.save = false;
    open.proposed_name.clear();
    // Index 3 is the mode, after the program name, "--title" and the title itself.
    EXPECT_EQ(FileDialogProgram::kdialog_arguments(open)[3], "--getopenfilename");
    for (const std::string& a : FileDialogProgram::zenity_arguments(open)) EXPECT_NE(a, "--save");
}

TEST(FileDialogProgram, ProgramsAreFoundOnlyAsExecutablesOnPath) {
    EXPECT_FALSE(FileDialogProgram::find_program("sh").empty());
    // A missing folder and the empty entry between the two colons are skipped, and the search goes
    // on to /bin.
    EXPECT_EQ(FileDialogProgram::find_program("sh", "/nonexistent::/bin"), "/bin/sh");
    EXPECT_TRUE(FileDialogProgram::find_program("sh", "/nonexistent").empty());
    // The folder's own name, a file that is no program, is not taken.
    EXPECT_TRUE(FileDialogProgram::find_program("passwd", "/etc").empty());
    EXPECT_TRUE(FileDialogProgram::find_program("no-such-program-here").empty());
    // A name with a slash is refused even where it would lead to a real file, as
    // /usr/bin/../bin/sh would.
    EXPECT_TRUE(FileDialogProgram::find_program("../bin/sh").empty());
    // An empty name joined to a folder would be the folder itself, which exists and usually has
    // its execute bit set, so it needs a check of its own.
    EXPECT_TRUE(FileDialogProgram::find_program("").empty());
}

}  // namespace
}  // namespace khv::platform
