// The order of the desktop's dialogs: a fake portal on a bus of the test's own, and stand-ins for zenity and
// kdialog on a search path of the test's own.
#include "platform/app/native_file_dialog.h"

#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/fake_portal.h"
#include "support/private_bus.h"
#include "support/temp_folder.h"

namespace khv::platform {
namespace {

using khv::testing::eventually;
using khv::testing::FakePortal;
using khv::testing::PrivateBus;
using State = NativeFileDialog::State;
using Kind = NativeFileDialog::Kind;

// What a stand-in program does when run; each leaves a mark that it ran.
enum class Program { MISSING, CHOOSES, NO_DISPLAY, CANCELS, BROKEN };

void install(const test::TempFolder& folder, const std::string& name, Program behaviour) {
    if (behaviour == Program::MISSING) return;
    const std::string path = folder / name;
    std::ofstream script(path);
    // A program whose interpreter is missing cannot start at all.
    script << (behaviour == Program::BROKEN ? "#!/nonexistent/sh\n" : "#!/bin/sh\n");
    script << "touch '" << (folder / ("ran-" + name)) << "'\n";
    switch (behaviour) {
        case Program::CHOOSES:
            script << "echo /from/" << name << ".khblevel\n";
            break;
        case Program::NO_DISPLAY:
            // The exit status is 1, just as for CANCELS, so only the text on standard error tells
            // a display that would not open from a player who cancelled.
            script << "echo \"(" << name
                   << ":42): Gtk-WARNING **: 10:00:00.000: cannot open display: :99\" >&2\n"
                   << "exit 1\n";
            break;
        case Program::CANCELS:
            // GTK's chatter on a normal cancel is no failure.
            script << "echo 'Gtk-Message: GtkDialog mapped without a transient parent. This is discouraged.' "
                      ">&2\n"
                   << "exit 1\n";
            break;
        default:
            break;
    }
    // Closing writes out the buffered text. It must come before the script is run, because Linux
    // refuses to execute a file that is still open for writing.
    script.close();
    ::chmod(path.c_str(), 0755);
}

// Looks for the mark that the script leaves. False covers both a program that was never started
// and a BROKEN one, whose start fails before its first line.
bool ran(const test::TempFolder& folder, const std::string& name) {
    struct stat info {};
    return ::stat((folder / ("ran-" + name)).c_str(), &info) == 0;
}

TEST(NativeFileDialog, ThePortalComesFirstThenZenityThenKdialogAndOnlyTheirAbsenceFallsThrough) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    // NONE hands the dialog an empty bus address, EMPTY the address of a running bus with no
    // portal on it, and PORTAL puts the fake portal on that bus.
    enum class Bus { NONE, EMPTY, PORTAL };
    const struct {
        const char* what;
        Bus on_bus;
        // The answer and the uri reach a portal only in PORTAL rows. The other rows fill them with
        // CHOOSE and an empty string, which also leaves their timeout at the default.
        FakePortal::Answer answer;
        std::string uri;
        Program zenity;
        Program kdialog;
        State state;
        Kind kind;
        std::string path;
    } cases[] = {
        {"the portal answers", Bus::PORTAL, FakePortal::Answer::CHOOSE, "file:///from/portal.khblevel",
         Program::CHOOSES, Program::CHOOSES, State::CHOSEN, Kind::PORTAL, "/from/portal.khblevel"},
        {"the portal's cancel is the player's", Bus::PORTAL, FakePortal::Answer::CANCEL, "", Program::CHOOSES,
         Program::CHOOSES, State::CANCELLED, Kind::PORTAL, ""},
        {"the portal's file elsewhere is refused", Bus::PORTAL, FakePortal::Answer::CHOOSE,
         "smb://nas/level.khblevel", Program::CHOOSES, Program::CHOOSES, State::REFUSED, Kind::PORTAL, ""},
        {"a portal that never answers", Bus::PORTAL, FakePortal::Answer::NEVER_REPLY, "", Program::CHOOSES,
         Program::CHOOSES, State::CHOSEN, Kind::ZENITY, "/from/zenity.khblevel"},
        {"a portal without a file chooser", Bus::PORTAL, FakePortal::Answer::ERROR, "", Program::CHOOSES,
         Program::CHOOSES, State::CHOSEN, Kind::ZENITY, "/from/zenity.khblevel"},
        {"a bus without the portal's name", Bus::EMPTY, FakePortal::Answer::CHOOSE, "", Program::CHOOSES,
         Program::CHOOSES, State::CHOSEN, Kind::ZENITY, "/from/zenity.khblevel"},
        {"no bus", Bus::NONE, FakePortal::Answer::CHOOSE, "", Program::CHOOSES, Program::CHOOSES,
         State::CHOSEN, Kind::ZENITY, "/from/zenity.khblevel"},
        {"zenity cannot open the display", Bus::NONE, FakePortal::Answer::CHOOSE, "", Program::NO_DISPLAY,
         Program::CHOOSES, State::CHOSEN, Kind::KDIALOG, "/from/kdialog.khblevel"},
        {"zenity's cancel is the player's", Bus::NONE, FakePortal::Answer::CHOOSE, "", Program::CANCELS,
         Program::CHOOSES, State::CANCELLED, Kind::ZENITY, ""},
        {"zenity cannot start", Bus::NONE, FakePortal::Answer::CHOOSE, "", Program::BROKEN, Program::CHOOSES,
         State::CHOSEN, Kind::KDIALOG, "/from/kdialog.khblevel"},
        {"no zenity", Bus::NONE, FakePortal::Answer::CHOOSE, "", Program::MISSING, Program::CHOOSES,
         State::CHOSEN, Kind::KDIALOG, "/from/kdialog.khblevel"},
        {"nothing shows at all", Bus::EMPTY, FakePortal::Answer::CHOOSE, "", Program::NO_DISPLAY,
         Program::NO_DISPLAY, State::UNAVAILABLE, Kind::NONE, ""},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row keeps the marks of an earlier row from being taken for this
        // one's.
        test::TempFolder programs;
        install(programs, "zenity", c.zenity);
        install(programs, "kdialog", c.kdialog);
        // The portal lives for one row only. The bus is shared by all rows, so the EMPTY rows
        // depend on the portals of earlier rows having gone.
        std::optional<FakePortal> portal;
        if (c.on_bus == Bus::PORTAL) {
            portal.emplace(bus.address(), c.answer, c.uri);
            ASSERT_TRUE(portal->ready()) << c.what;
        }
        NativeFileDialog::Options options;
        options.bus_address = c.on_bus == Bus::NONE ? std::string() : bus.address();
        options.program_path = programs.path();
        // Only the portal that never answers waits out its timeout; the rest answer well within the
        // default one, however busy the machine.
        if (c.answer == FakePortal::Answer::NEVER_REPLY) options.portal_timeout_ms = 300;
        NativeFileDialog dialog(options);
        FileDialogRequest request;
        request.title = "Открыть файл";
        request.filter_pattern = "*.khblevel";
        // True means only that there was something to try. The row where nothing shows at all
        // starts too, and its failure comes out later through poll().
        ASSERT_TRUE(dialog.start(request)) << c.what;
        // The result of the wait is not needed: a dialog still RUNNING fails the state comparison
        // below, which names the row.
        eventually([&] { return dialog.poll() != State::RUNNING; });
        EXPECT_EQ(dialog.state(), c.state) << c.what;
        EXPECT_EQ(dialog.kind(), c.kind) << c.what;
        EXPECT_EQ(dialog.path(), c.path) << c.what;
        if (c.state == State::REFUSED) {
            EXPECT_EQ(dialog.refused_uri(), c.uri) << c.what;
        }
        // Nothing after the choice that answered was started.
        if (c.kind == Kind::PORTAL) {
            // Zenity is CHOOSES in every row that the portal settles, so it would have left its
            // mark had it been started, also after the portal's cancel or a refused file.
            EXPECT_FALSE(ran(programs, "zenity")) << c.what;
        }
        if (c.kind == Kind::ZENITY) {
            // Kdialog is CHOOSES in these rows, so its missing mark shows that it was not started.
            // In the row where zenity is cancelled, this proves that a cancel does not bring up a
            // second dialog.
            EXPECT_FALSE(ran(programs, "kdialog")) << c.what;
        }
    }
}

// With no bus address and an empty program folder, start() itself returns false and the state is
// final without a single poll().
TEST(NativeFileDialog, WithNothingToStartTheRequestIsUnavailableAtOnce) {
    test::TempFolder empty;
    NativeFileDialog dialog({std::string(), empty.path()});
    EXPECT_FALSE(dialog.start({}));
    EXPECT_EQ(dialog.state(), State::UNAVAILABLE);
    EXPECT_EQ(dialog.kind(), Kind::NONE);
}

TEST(NativeFileDialog, CancellingStopsTheDialogThatIsShowing) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    FakePortal portal(bus.address(), FakePortal::Answer::NEVER_RESPOND);
    ASSERT_TRUE(portal.ready());
    NativeFileDialog dialog({bus.address(), std::string()});
    ASSERT_TRUE(dialog.start({}));
    // The call has to reach the portal before the cancel, otherwise there would be no request on
    // its side to close.
    ASSERT_TRUE(eventually([&] { return !portal.calls().empty(); }));
    EXPECT_EQ(dialog.poll(), State::RUNNING);
    // The dialog is IDLE as soon as cancel() returns, but the close travels over the bus, so the
    // portal's count is waited for.
    dialog.cancel();
    EXPECT_EQ(dialog.state(), State::IDLE);
    EXPECT_TRUE(eventually([&] { return portal.closed() == 1; }));
}

}  // namespace
}  // namespace khv::platform
