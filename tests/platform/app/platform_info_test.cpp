#include "platform/app/platform_info.h"

#include <gtest/gtest.h>

#include "platform/core/node.h"
#include "platform/core/scene_tree.h"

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
        info.deliver_go_back_request(tree);
        EXPECT_EQ(watcher->notices, c.notices + 1);
    }
    info.set_quit_on_go_back(quit_before);
}

}  // namespace
}  // namespace khv::platform
