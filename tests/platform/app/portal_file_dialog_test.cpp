// The portal's file chooser against a fake portal on a bus of the test's own.
#include "platform/app/portal_file_dialog.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// A request to open, as save is left alone, with the texts that the test of the call's contents
// compares literally. Changing a value here means changing it there too.
FileDialogRequest open_request() {
    FileDialogRequest request;
    request.title = "Открыть файл";
    request.filter_pattern = "*.khblevel";
    request.filter_description = "Уровень";
    request.media_type = "application/json";
    request.parent_window = "x11:2a";
    return request;
}

// Polls until the dialog leaves RUNNING and returns the state it ended in. If the wait runs out,
// RUNNING itself is returned and fails the caller's comparison.
PortalFileDialog::State finish(PortalFileDialog& dialog) {
    eventually([&] { return dialog.poll() != PortalFileDialog::State::RUNNING; });
    return dialog.state();
}

// A path comes back only for the file scheme, in either case, with no host or localhost. Escapes
// are decoded, so %20%231 becomes " #1", while a bare # or ? is refused as the start of a fragment
// or query. An escaped slash would add a folder level that the address did not show, and an
// escaped zero byte would end the path early for C calls, so both are refused, as are incomplete
// escapes.
TEST(PortalFileDialog, AddressesBecomeLocalPathsOnlyForPlainLocalFiles) {
    const struct {
        const char* uri;
        // No value means that the address is not accepted, which keeps it apart from any path,
        // even an empty one.
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/me/level.khblevel", "/home/me/level.khblevel"},
        {"file://localhost/tmp/a.khblevel", "/tmp/a.khblevel"},
        {"FILE:///tmp/a.khblevel", "/tmp/a.khblevel"},
        {"file:///home/me/%D0%B4%D0%B2%D0%BE%D1%80%20%231.khblevel", "/home/me/двор #1.khblevel"},
        {"file:///tmp/100%25.khblevel", "/tmp/100%.khblevel"},
        {"file:///tmp/a%2fb.khblevel", std::nullopt},
        {"file:///tmp/a%00.khblevel", std::nullopt},
        {"file:///tmp/a%4.khblevel", std::nullopt},
        {"file:///tmp/a%zz", std::nullopt},
        {"file:///tmp/a%", std::nullopt},
        {"file:///tmp/a.khblevel?x=1", std::nullopt},
        {"file:///tmp/a.khblevel#top", std::nullopt},
        {"file://server/share/a.khblevel", std::nullopt},
        {"file:relative.khblevel", std::nullopt},
        {"file://", std::nullopt},
        {"sftp://host/home/me/a.khblevel", std::nullopt},
        {"https://example.org/a.khblevel", std::nullopt},
        {"/home/me/level.khblevel", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PortalFileDialog::path_from_uri(c.uri), c.path) << c.uri;
    // The prefix is 8 characters long, so the address is MAX_URI + 8 characters. It is well formed
    // otherwise, which leaves its length as the only reason to refuse it.
    const std::string long_uri = "file:///" + std::string(PortalFileDialog::MAX_URI, 'a');
    EXPECT_EQ(PortalFileDialog::path_from_uri(long_uri), std::nullopt);
}

// REFUSED is kept for a choice whose address is no local file. An answer that cannot be used, an
// error or silence is UNAVAILABLE, and so is a choice that comes with no address at all. CANCELLED
// is the player's own decision.
TEST(PortalFileDialog, EachAnswerOfThePortalGivesItsOutcome) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const struct {
        const char* what;
        FakePortal::Answer answer;
        std::string uri;
        PortalFileDialog::State state;
        std::string path;
    } cases[] = {
        {"a chosen file", FakePortal::Answer::CHOOSE, "file:///home/me/my%20yard.khblevel",
         PortalFileDialog::State::CHOSEN, "/home/me/my yard.khblevel"},
        {"a request path of the portal's own", FakePortal::Answer::OWN_HANDLE, "file:///tmp/b.khblevel",
         PortalFileDialog::State::CHOSEN, "/tmp/b.khblevel"},
        {"a file elsewhere", FakePortal::Answer::CHOOSE, "sftp://host/b.khblevel",
         PortalFileDialog::State::REFUSED, ""},
        {"no address with the choice", FakePortal::Answer::CHOOSE, "", PortalFileDialog::State::UNAVAILABLE,
         ""},
        {"the player's cancel", FakePortal::Answer::CANCEL, "", PortalFileDialog::State::CANCELLED, ""},
        {"ended some other way", FakePortal::Answer::OTHER, "", PortalFileDialog::State::UNAVAILABLE, ""},
        {"a malformed answer", FakePortal::Answer::MALFORMED, "file:///tmp/c.khblevel",
         PortalFileDialog::State::UNAVAILABLE, ""},
        {"an error for the call", FakePortal::Answer::ERROR, "", PortalFileDialog::State::UNAVAILABLE, ""},
        {"no reply within the timeout", FakePortal::Answer::NEVER_REPLY, "",
         PortalFileDialog::State::UNAVAILABLE, ""},
    };
    for (const auto& c : cases) {
        // Each row has a portal of its own that ends with the row, so just one stands on the
        // shared bus at a time.
        FakePortal portal(bus.address(), c.answer, c.uri);
        ASSERT_TRUE(portal.ready()) << c.what;
        PortalFileDialog dialog;
        // Only the portal that never answers waits out a short timeout; the others answer well within the
        // default one, however busy the machine.
        const int timeout =
            c.answer == FakePortal::Answer::NEVER_REPLY ? 300 : PortalFileDialog::DEFAULT_TIMEOUT_MS;
        // Starting succeeds even in the rows where the portal returns an error or never replies;
        // those failures are reported only through poll().
        ASSERT_TRUE(dialog.start(open_request(), bus.address(), timeout)) << c.what;
        EXPECT_EQ(finish(dialog), c.state) << c.what;
        EXPECT_EQ(dialog.path(), c.path) << c.what;
        if (c.state == PortalFileDialog::State::REFUSED) {
            // The address is kept for a refused choice, so the caller can still tell what was
            // picked although path() is empty.
            EXPECT_EQ(dialog.uri(), c.uri) << c.what;
        }
        // One call in every row, the failing ones included, shows that the dialog does not ask the
        // portal a second time.
        ASSERT_EQ(portal.calls().size(), 1u) << c.what;
    }
}

// One dialog object makes both requests, the second after the first has ended, so this also covers
// starting a finished dialog again.
TEST(PortalFileDialog, TheCallCarriesTheTitleFilterProposedNameAndParent) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    FakePortal portal(bus.address(), FakePortal::Answer::CANCEL);
    ASSERT_TRUE(portal.ready());
    PortalFileDialog dialog;
    // The copy differs in its mode, title and proposed name only. The parent and the filter stay
    // equal, which lets one loop below check them for both calls.
    FileDialogRequest save = open_request();
    save.save = true;
    save.title = "Сохранить файл";
    save.proposed_name = "level.khblevel";
    for (const FileDialogRequest& request : {open_request(), save}) {
        ASSERT_TRUE(dialog.start(request, bus.address()));
        EXPECT_EQ(finish(dialog), PortalFileDialog::State::CANCELLED);
    }
    const std::vector<FakePortal::Call> calls = portal.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "OpenFile");
    EXPECT_EQ(calls[1].method, "SaveFile");
    for (const FakePortal::Call& call : calls) {
        EXPECT_EQ(call.parent_window, "x11:2a");
        EXPECT_EQ(call.filter_name, "Уровень");
        // Kind 0 is a glob: only level files are offered, not every document of the media type.
        EXPECT_EQ(call.filter_pattern, "0:*.khblevel");
        EXPECT_TRUE(call.modal);
    }
    EXPECT_EQ(calls[0].title, "Открыть файл");
    // The request to open proposes no name, so the field stays empty on the portal's side.
    EXPECT_EQ(calls[0].current_name, "");
    EXPECT_EQ(calls[1].title, "Сохранить файл");
    EXPECT_EQ(calls[1].current_name, "level.khblevel");
    // Every request has a token of its own.
    EXPECT_FALSE(calls[0].handle_token.empty());
    // The token becomes part of the path of the portal's request object, so a repeated one could
    // let the answer to one request be taken for the answer to another.
    EXPECT_NE(calls[0].handle_token, calls[1].handle_token);
}

TEST(PortalFileDialog, CancellingWhileThePlayerChoosesClosesThePortalsRequest) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    FakePortal portal(bus.address(), FakePortal::Answer::NEVER_RESPOND);
    ASSERT_TRUE(portal.ready());
    PortalFileDialog dialog;
    ASSERT_TRUE(dialog.start(open_request(), bus.address()));
    // Waits until the portal holds the request. A cancel sent earlier could find nothing there to
    // close, and closed() might then stay at 0.
    ASSERT_TRUE(eventually([&] { return !portal.calls().empty(); }));
    EXPECT_EQ(dialog.poll(), PortalFileDialog::State::RUNNING);
    // Cancelling resets the dialog at once, without another poll(), while the portal learns of it
    // over the bus a little later.
    dialog.cancel();
    EXPECT_EQ(dialog.state(), PortalFileDialog::State::IDLE);
    EXPECT_TRUE(eventually([&] { return portal.closed() == 1; }));
}

TEST(PortalFileDialog, APortalThatGoesAwayWhileThePlayerChoosesIsNoAnswer) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    // Held by pointer so that the portal can be destroyed in the middle of the test, while the
    // dialog is still waiting for it.
    auto portal = std::make_unique<FakePortal>(bus.address(), FakePortal::Answer::NEVER_RESPOND);
    ASSERT_TRUE(portal->ready());
    PortalFileDialog dialog;
    ASSERT_TRUE(dialog.start(open_request(), bus.address()));
    ASSERT_TRUE(eventually([&] { return !portal->calls().empty(); }));
    // No answer can come after this. The dialog has to notice the loss by itself; if it went on
    // waiting, finish() would return RUNNING.
    portal.reset();
    EXPECT_EQ(finish(dialog), PortalFileDialog::State::UNAVAILABLE);
}

// The same dialog goes through three failures in turn, so it also has to be startable again after
// each. Only the empty address is turned down by start() itself.
TEST(PortalFileDialog, WithoutABusOrAPortalOnItThereIsNoPortal) {
    PortalFileDialog dialog;
    EXPECT_FALSE(dialog.start(open_request(), ""));
    EXPECT_EQ(dialog.state(), PortalFileDialog::State::UNAVAILABLE);

    // The address is well formed but nothing listens there. The failure to connect is reported
    // through poll(), not by start().
    ASSERT_TRUE(dialog.start(open_request(), "unix:path=/nonexistent/bus"));
    EXPECT_EQ(finish(dialog), PortalFileDialog::State::UNAVAILABLE);

    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    // This bus was given no service files, so it has neither a running portal nor a program to
    // start for one.
    ASSERT_TRUE(dialog.start(open_request(), bus.address()));
    EXPECT_EQ(finish(dialog), PortalFileDialog::State::UNAVAILABLE);
}

// Differs from a bus without a portal in that the bus does try to start one, and the dialog has to
// end when that attempt fails.
TEST(PortalFileDialog, APortalTheBusCannotStartIsNoPortal) {
    // The bus knows how to start the portal, but its program only leaves a mark and fails.
    test::TempFolder programs;
    const std::string program = programs / "portal";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is made executable and run.
    std::ofstream(program) << "#!/bin/sh\ntouch '" << (programs / "started") << "'\nexit 1\n";
    ::chmod(program.c_str(), 0755);
    // When a message is sent to a name that nobody owns, the bus daemon runs the Exec line of the
    // service file with that Name. The script never takes the name, so the start fails.
    const std::vector<std::pair<std::string, std::string>> services = {
        {"portal.service", "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=" + program + "\n"}};
    PrivateBus bus(services);
    ASSERT_FALSE(bus.address().empty());
    PortalFileDialog dialog;
    ASSERT_TRUE(dialog.start(open_request(), bus.address()));
    EXPECT_EQ(finish(dialog), PortalFileDialog::State::UNAVAILABLE);
    struct stat info {};
    // The mark proves that the script ran. Without this check, a dialog that gave up before asking
    // the bus would pass as well.
    EXPECT_EQ(::stat((programs / "started").c_str(), &info), 0) << "the bus was asked to start the portal";
}

}  // namespace
}  // namespace khv::platform
