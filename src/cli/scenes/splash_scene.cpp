// Screenshot scene "splash": the start-up splash before its reveal begins.
#include "cli/screenshot_scene.h"
#include "game/ui/startup_transition.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui_manager.h"

namespace {

bool build_splash_scene(khv::cli::ScreenshotContext& context) {
    context.tree.root()->create_child<khv::game::StartupTransition>();
    khv::platform::GuiManager::of(context.tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(splash, "the start-up splash before its reveal", build_splash_scene);
