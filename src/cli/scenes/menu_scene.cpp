// Screenshot scene "menu": the campaign menu on one of its pages (--page home | campaign | rating |
// rewards) in the active locale (--locale), for a profile read from a file (--profile FILE) or one of
// three made-up players (--progress fresh | midway | done). --phone previews a phone with a notch:
// the safe-area insets of a 2400 x 1080 display with 96 pixels cut on the left.
#include "cli/screenshot_scene.h"
#include "game/data/game_localization.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/player_profile.h"
#include "game/ui/campaign_menu.h"
#include "platform/core/scene_tree.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using namespace khv::game;

// The profile lives as long as the scene's tree: the picture is drawn after the builder returns.
PlayerProfile& scene_profile() {
    static PlayerProfile profile("");
    return profile;
}

bool fill_progress(PlayerProfile& profile, const std::string& progress, std::string& error) {
    profile = PlayerProfile("");
    const int levels = static_cast<int>(CampaignCatalog::IDS.size());
    int won = 0;
    if (progress == "midway")
        won = 7;
    else if (progress == "done")
        won = levels;
    else if (progress != "fresh") {
        error = "unknown --progress " + progress + " (fresh, midway, done)";
        return false;
    }
    for (int i = 0; i < won; ++i)
        profile.results[std::string(CampaignCatalog::IDS[static_cast<size_t>(i)])] = {1 + (i * 7) % 3,
                                                                                      2 + i % 4};
    return true;
}

bool build_menu_scene(khv::cli::ScreenshotContext& context) {
    SceneTree& tree = context.tree;
    GameLocalization::apply_locale(context.args.take_value("--locale").value_or("ru"));
    const std::string page = context.args.take_value("--page").value_or("home");
    const std::optional<std::string> file = context.args.take_value("--profile");
    const std::string progress = context.args.take_value("--progress").value_or("midway");
    const bool phone = context.args.take_flag("--phone");
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        context.error = error;
        return false;
    }
    bool known = false;
    for (std::string_view p : CampaignMenu::PAGES) known = known || p == page;
    if (!known) {
        context.error = "unknown --page " + page + " (home, campaign, rating, rewards)";
        return false;
    }
    PlayerProfile& profile = scene_profile();
    if (file) {
        profile = PlayerProfile(*file);
        profile.load_data();
        // Nothing the scene does is written back.
        profile.path.clear();
    } else if (!fill_progress(profile, progress, error)) {
        context.error = error;
        return false;
    }
    auto menu = std::make_unique<CampaignMenu>();
    menu->profile = &profile;
    menu->handles_native_back = false;
    if (phone) menu->set_device_screen({2400, 1080}, Rect2{{96, 0}, {2304, 1040}}, true);
    CampaignMenu* shown = tree.root()->add_child(std::move(menu));
    shown->show_page(page);
    GuiManager::of(tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(
    menu, "the campaign menu on a page (--page, --progress fresh|midway|done, --profile FILE, --phone)",
    build_menu_scene);
