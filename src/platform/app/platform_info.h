#pragma once

#include <string>
#include <string_view>

#include "platform/core/signal.h"

namespace khv::platform {

class SceneTree;

// What kind of build and device this is, and the application-level switches of the platform.
class PlatformInfo {
public:
    static PlatformInfo& main();

    // "web", "mobile", "desktop", "pc", "linux", "windows", "macos", "android", "ios".
    static bool has_feature(std::string_view feature);
    static bool is_mobile() { return has_feature("mobile"); }
    static bool is_web() { return has_feature("web"); }
    // The user's interface language as the system states it, without codeset or modifier ("de_DE",
    // "pt_BR"): the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. "" when none is,
    // or when it names no language ("C", "POSIX").
    static std::string system_locale();

    // Quit the application when the system back request arrives (phones). On by default.
    bool quit_on_go_back() const { return _quit_on_go_back; }
    void set_quit_on_go_back(bool quit) { _quit_on_go_back = quit; }
    // Quit when the window's close button is used. On by default; off leaves it to the close notice.
    bool auto_accept_quit() const { return _auto_accept_quit; }
    void set_auto_accept_quit(bool accept) { _auto_accept_quit = accept; }

    // The system back button or gesture (also sent to every node as NOTIFICATION_WM_GO_BACK_REQUEST).
    Signal<> go_back_requested;

    // Delivers one system back request to `tree`, in this order: the listeners of go_back_requested (an
    // application shell that routes the request itself acts before anything else); then, unless a
    // listener claimed it, NOTIFICATION_WM_GO_BACK_REQUEST to every node from the root down (dialogs and
    // pop-ups close themselves on it); then quitting when quit_on_go_back is on and `may_quit` is true.
    // A back request that must not leave the application (a game pad's B, which players press freely)
    // passes false; listeners read it from go_back_may_quit() while it is delivered. Main thread, between
    // frames.
    void deliver_go_back_request(SceneTree& tree, bool may_quit = true);
    // Whether the back request being delivered may quit the application (true outside a delivery).
    bool go_back_may_quit() const { return _go_back_may_quit; }
    // Called by a listener of go_back_requested that has dealt with the request: the nodes get no notice.
    void claim_go_back_request() { _go_back_claimed = true; }

private:
    bool _quit_on_go_back = true;
    bool _auto_accept_quit = true;
    bool _go_back_claimed = false;
    bool _go_back_may_quit = true;
};

}  // namespace khv::platform
