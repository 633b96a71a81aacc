/*
 * Tests how PlatformInfo passes on a request to go back and how it reads the system's locale from
 * the environment. A back request goes first to the listeners of go_back_requested, which may
 * claim it, and then, if unclaimed, to the tree's nodes as a notification. The quit setting
 * decides separately whether the tree is asked to quit. PlatformInfo::main() is shared, so the
 * first test disconnects its listeners and restores the setting it found.
 */
#include "platform/app/platform_info.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"
#include "support/run_command.h"

namespace khv::platform {
namespace {

// Counts the back notices it receives.
class BackWatcher : public Node {
public:
    int notices = 0;

protected:
    void _notification(int what) override {
        if (what == NOTIFICATION_WM_GO_BACK_REQUEST) ++notices;
    }
};

TEST(PlatformInfo, TheBackRequestReachesListenersFirstAndTheNodesUnlessClaimed) {
    PlatformInfo& info = PlatformInfo::main();
    const bool quit_before = info.quit_on_go_back();
    struct Case {
        const char* name;
        bool claim;
        bool quit_on_back;
        int notices;
        bool quits;
    };
    const Case cases[] = {
        {"unclaimed", false, false, 1, false},
        {"claimed", true, false, 0, false},
        {"claimed, quitting on back", true, true, 0, true},
        {"unclaimed, quitting on back", false, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        auto* watcher = tree.root()->create_child<BackWatcher>();
        // Starts at -1 so that a listener that was never called is told apart from one that ran
        // and saw 0 notices.
        int notices_seen_by_listener = -1;
        const ConnectionId id = info.go_back_requested.connect([&] {
            notices_seen_by_listener = watcher->notices;
            if (c.claim) info.claim_go_back_request();
        });
        info.set_quit_on_go_back(c.quit_on_back);
        info.deliver_go_back_request(tree);
        info.go_back_requested.disconnect(id);
        EXPECT_EQ(notices_seen_by_listener, 0) << "listeners act before the nodes hear of it";
        EXPECT_EQ(watcher->notices, c.notices);
        EXPECT_EQ(tree.quit_requested(), c.quits);
        // A claim holds for one request only.
        info.set_quit_on_go_back(false);
        // The listener is disconnected by now, so nothing claims this request. Had the earlier
        // claim lasted, a claimed row would stay at 0 notices instead of reaching 1.
        info.deliver_go_back_request(tree);
        EXPECT_EQ(watcher->notices, c.notices + 1);
    }
    info.set_quit_on_go_back(quit_before);
}

// The encoding after the dot and the variant after the @ are cut off: pt_BR.ISO-8859-1 gives pt_BR
// and ca_ES@valencia gives ca_ES.
TEST(PlatformInfo, TheSystemLocaleIsTheFirstOfLcAllLcMessagesAndLangThatNamesALanguage) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    };
    for (const Case& c : {
             Case{"", "", "de_DE.UTF-8", "de_DE"},
             Case{"fr_FR.UTF-8", "pt_BR", "de_DE", "fr_FR"},
             Case{"", "pt_BR.ISO-8859-1", "de_DE", "pt_BR"},
             Case{"", "", "ca_ES@valencia", "ca_ES"},
             Case{"C", "", "de_DE.UTF-8", ""},  // LC_ALL overrides the rest, and C names no language
             Case{"", "", "POSIX", ""},
             Case{"", "", "C.UTF-8", ""},
             Case{"", "", "", ""},
         }) {
        // All three variables are set in every row, since one left over from the machine running
        // the test could otherwise decide the result.
        const khv::testing::ScopedEnv all("LC_ALL", c.lc_all);
        const khv::testing::ScopedEnv messages("LC_MESSAGES", c.lc_messages);
        const khv::testing::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(PlatformInfo::system_locale(), c.expected)
            << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
    }
}

}  // namespace
}  // namespace khv::platform
