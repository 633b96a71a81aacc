#include "platform/app/platform_info.h"

#include "platform/core/scene_tree.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace khv::platform {

PlatformInfo& PlatformInfo::main() {
    static PlatformInfo info;
    return info;
}

void PlatformInfo::deliver_go_back_request(SceneTree& tree) {
    _go_back_claimed = false;
    go_back_requested.emit();
    if (!_go_back_claimed) tree.notify_application(NOTIFICATION_WM_GO_BACK_REQUEST);
    _go_back_claimed = false;
    if (_quit_on_go_back) tree.request_quit();
}

bool PlatformInfo::has_feature(std::string_view f) {
#if defined(__EMSCRIPTEN__)
    if (f == "web") return true;
#endif
#if defined(__ANDROID__)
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
