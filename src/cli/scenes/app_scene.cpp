// Screenshot scene "app": the game under its shell, as `khvostoboi play` runs it, with an in-memory
// profile (no file is read or written): campaign level --level N (0-based) after the given shots and
// --frames fixed-step frames, so a won level shows the rewards the shell recorded; --intro starts it under
// the start-up splash; --page home|campaign|rating|rewards shows that page of the campaign menu and
// --editor the level editor instead of a round; --locale L plays in language L.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/screenshot_scene.h"
#include "game/app/game_app.h"
#include "game/gameplay/round_autopilot.h"
#include "game/levels/campaign_catalog.h"
#include "platform/core/scene_tree.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv;

bool build_app_scene(cli::ScreenshotContext& ctx) {
    const int levels = static_cast<int>(game::CampaignCatalog::IDS.size());
    const auto level = ctx.args.take_int("--level", 0, levels - 1);
    const bool intro = ctx.args.take_flag("--intro");
    const bool editor = ctx.args.take_flag("--editor");
    const auto locale = ctx.args.take_value("--locale");
    const auto page = ctx.args.take_value("--page");
    std::vector<game::RoundAutopilot::Shot> shots;
    for (const std::string& text : ctx.args.take_values("--shot")) {
        auto shot = game::RoundAutopilot::parse_shot(text);
        if (!shot) {
            ctx.error = "--shot wants PX,PY or PX,PY@T, got '" + text + "'";
            return false;
        }
        shots.push_back(*shot);
    }
    if (const std::string error = ctx.args.error(); !error.empty()) {
        ctx.error = error;
        return false;
    }
    // A picture needs no sound: the shell's music stays silent.
    setenv("KHVOSTOBOI_AUDIO", "none", 0);
    ctx.clear_color = platform::Color::hex("bfe3ef");
    auto shell = std::make_unique<game::GameApp>();
    shell->profile_path.clear();
    // Nor does the editor touch the player's recovery draft.
    shell->editor_recovery_path.clear();
    shell->initial_campaign_level = editor || page ? -1 : static_cast<int>(level.value_or(0));
    shell->show_startup_intro = intro;
    shell->start_locale = locale.value_or("");
    game::GameApp* app = ctx.tree.root()->add_child(std::move(shell));
    if (page) {
        // Under the splash the menu waits on its home page.
        if (!(intro && *page == "home") && !app->show_campaign_page(*page)) {
            ctx.error = "--page wants home, campaign, rating or rewards (only home under --intro), got '" +
                        *page + "'";
            return false;
        }
        platform::GuiManager::of(ctx.tree).update_layout();
        return true;
    }
    if (editor) {
        // The editor opens at the end of the first frame, as from the menu.
        app->show_editor();
        return true;
    }
    app->add_child(std::make_unique<game::RoundAutopilot>(app->game(), std::move(shots)));
    platform::GuiManager::of(ctx.tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(app,
                     "the game under its shell: campaign --level N after --shot PX,PY[@T]... and --frames N "
                     "[--intro] [--page P] [--editor] [--locale L]",
                     build_app_scene);
