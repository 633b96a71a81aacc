// Screenshot scene "roster": the sandbox roster menu as the shell opens it, with the texts of the
// active locale (--locale), the cats or the dogs (--species cat|dog) on page N (--page, 1-based), the
// hero of --select chosen, --focus giving the first card the keyboard focus (its orange ring), and
// --safe-area L,T,R,B (screen px) as on a phone with a notch.
#include <cstdio>

#include "cli/screenshot_scene.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/ui/hero_card.h"
#include "game/ui/roster_menu.h"
#include "platform/core/scene_tree.h"
#include "platform/text/text_server.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using khv::game::RosterMenu;

bool build_roster_scene(khv::cli::ScreenshotContext& context) {
    khv::game::GameLocalization::apply_locale(context.args.take_value("--locale").value_or("ru"));
    const std::string species = context.args.take_value("--species").value_or("cat");
    const auto page = context.args.take_int("--page", 1, 100);
    const std::string select = context.args.take_value("--select").value_or("");
    const std::string safe_text = context.args.take_value("--safe-area").value_or("");
    const bool focus = context.args.take_flag("--focus");
    if (species != "cat" && species != "dog") {
        context.error = "--species takes cat or dog";
        return false;
    }
    float l = 0, t = 0, r = 0, b = 0;
    if (!safe_text.empty() && std::sscanf(safe_text.c_str(), "%f,%f,%f,%f", &l, &t, &r, &b) != 4) {
        context.error = "--safe-area takes L,T,R,B";
        return false;
    }
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        context.error = error;
        return false;
    }
    auto menu = std::make_unique<RosterMenu>();
    menu->set_selection("zigzag", "armored");
    RosterMenu* roster = context.tree.root()->add_child(std::move(menu));
    if (!safe_text.empty())
        roster->set_device_screen(context.size, {{l, t}, {context.size.x - l - r, context.size.y - t - b}},
                                  true);
    roster->show_species(species);
    if (!select.empty()) roster->select_character(select);
    if (page) roster->show_page(static_cast<int>(*page) - 1);
    GuiManager::of(context.tree).update_layout();
    if (focus && !roster->card_buttons.empty())
        GuiManager::of(context.tree).set_focus(roster->card_buttons.front(), true);
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(
    roster,
    "the sandbox roster (--species cat|dog, --page N, --select ID, --focus, --locale L, --safe-area L,T,R,B)",
    build_roster_scene);
