// Screenshot scene "splash": the start-up splash before its reveal begins, showing the content's stored
// picture; --painted shows the splash as the game paints it when that file cannot be read.
#include "cli/screenshot_scene.h"
#include "game/ui/splash_picture.h"
#include "game/ui/startup_transition.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/texture.h"
#include "platform/ui/gui_manager.h"

namespace {

// Paints the splash itself, as the transition does without its picture.
class PaintedSplash : public khv::game::StartupTransition {
protected:
    void _draw(khv::platform::Canvas& canvas) override {
        canvas.draw_rect({{0, 0}, size()}, PAPER);
        paint_splash(canvas, size(), progress());
    }
};

bool build_splash_scene(khv::cli::ScreenshotContext& context) {
    if (context.args.take_flag("--painted")) {
        context.tree.root()->create_child<PaintedSplash>();
    } else {
        auto* splash = context.tree.root()->create_child<khv::game::StartupTransition>();
        if (!splash->has_picture()) {
            context.error =
                "cannot read " + khv::game::SplashPicture::content_path() + " (run `khvostoboi splash`)";
            return false;
        }
    }
    khv::platform::GuiManager::of(context.tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(splash, "the start-up splash before its reveal: the stored picture, or --painted",
                     build_splash_scene);
