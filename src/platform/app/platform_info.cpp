/*
 * Answers which platform features and language the program runs with, and delivers the system's
 * back request. A delivery passes through the signal's listeners, the scene tree and the quit
 * switch in that order, with two members holding its claim and quit permission meanwhile.
 */
#include "platform/app/platform_info.h"

#include <cstdlib>

#include "platform/core/scene_tree.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace khv::platform {

PlatformInfo& PlatformInfo::main() {
    static PlatformInfo info;
    return info;
}

void PlatformInfo::deliver_go_back_request(SceneTree& tree, bool may_quit) {
    // Cleared before the signal, so a claim made outside a delivery cannot silence this one.
    _go_back_claimed = false;
    _go_back_may_quit = may_quit;
    go_back_requested.emit();
    if (!_go_back_claimed) tree.notify_application(NOTIFICATION_WM_GO_BACK_REQUEST);
    _go_back_claimed = false;
    _go_back_may_quit = true;
    // A claim holds back only the notice, not the quit. The switch is read last, so a listener or
    // node can still turn it off during the delivery.
    if (_quit_on_go_back && may_quit) tree.request_quit();
}

std::string PlatformInfo::system_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        std::string locale(value);
        // "de_DE.UTF-8@euro": the codeset and the modifier say nothing of the language.
        locale = locale.substr(0, locale.find_first_of(".@"));
        // The first variable that is set decides: LC_ALL "C.UTF-8" is cut to "C" and gives "",
        // even if LANG names a language.
        if (locale == "C" || locale == "POSIX") return {};
        return locale;
    }
    return {};
}

bool PlatformInfo::has_feature(std::string_view f) {
#if defined(__EMSCRIPTEN__)
    if (f == "web") return true;
    // A touch-first device: the page's main pointer is a finger (phones, tablets), not a mouse.
    if (f == "mobile") {
        static const bool touch_first =
            EM_ASM_INT({
                return typeof matchMedia == "function" && matchMedia("(pointer: coarse)").matches ? 1 : 0;
            }) != 0;
        // The page is asked once; a later change of its main pointer goes unnoticed.
        return touch_first;
    }
#endif
#if defined(__ANDROID__)
    // Android compilers define __linux__ too, so this branch has to come before the Linux one.
    if (f == "android" || f == "mobile") return true;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    if (f == "ios" || f == "mobile") return true;
#else
    if (f == "macos" || f == "desktop" || f == "pc") return true;
#endif
#elif defined(_WIN32)
    if (f == "windows" || f == "desktop" || f == "pc") return true;
#elif defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (f == "linux" || f == "desktop" || f == "pc") return true;
#endif
    return false;
}

}  // namespace khv::platform
