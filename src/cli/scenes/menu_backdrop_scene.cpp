// Screenshot scene "menu_backdrop": the home page's yard on its own, with the cat and the dog.
// --react cat|dog|both taps those heroes through the backdrop's tap rules before the frames run (so
// --frames 20 catches a hop with its hearts or paw prints); --hidden hides the showcase, as every page
// but the home page does.
#include "cli/screenshot_scene.h"
#include "game/ui/menu_backdrop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using khv::game::MenuBackdrop;

void tap(MenuBackdrop& backdrop, bool cat) {
    const Vec2 at = backdrop.get_hero_transform(cat).origin;
    InputEventMouseButton press;
    press.button = MouseButton::LEFT;
    press.position = at;
    press.pressed = true;
    backdrop.handle_pointer_event(press);
    InputEventMouseButton release = press;
    release.pressed = false;
    backdrop.handle_pointer_event(release);
}

bool build_menu_backdrop_scene(khv::cli::ScreenshotContext& context) {
    const std::string react = context.args.take_value("--react").value_or("");
    const bool hidden = context.args.take_flag("--hidden");
    if (!react.empty() && react != "cat" && react != "dog" && react != "both") {
        context.error = "--react takes cat, dog or both";
        return false;
    }
    auto* backdrop = context.tree.root()->create_child<MenuBackdrop>();
    GuiManager::of(context.tree).update_layout();
    if (hidden) backdrop->set_showcase_visible(false);
    if (react == "cat" || react == "both") tap(*backdrop, true);
    if (react == "dog" || react == "both") tap(*backdrop, false);
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(menu_backdrop,
                     "the home page's yard with the cat and the dog (--react cat|dog|both, --hidden)",
                     build_menu_backdrop_scene);
