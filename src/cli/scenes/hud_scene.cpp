// Screenshot scene "hud": the round's overlay over a plain yard, in one of its states
// (--state flying | paused | won | lost | help | replay), with the texts of the active locale (--locale),
// its hints worded for the last kind of input (--input keys | touch | pad).
// Run with --frames 60 or more to see the victory celebration under way.
#include "cli/screenshot_scene.h"
#include "game/data/character_catalog.h"
#include "game/data/desktop_preferences.h"
#include "game/data/game_localization.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/game_hud.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas.h"
#include "platform/render/node_2d.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv::platform;
using namespace khv::game;

// A stand-in yard behind the overlay: sky, grass and the ground line at y = 620.
class PlainYard : public Node2D {
protected:
    void _draw(Canvas& canvas) override {
        canvas.draw_rect({0, 0, 4000, 620}, Color::hex("cfe8de"));
        canvas.draw_rect({0, 620, 4000, 400}, Color::hex("8dbb72"));
        canvas.draw_rect({0, 620, 4000, 6}, Color::hex("6c9c66"));
    }
};

bool build_hud_scene(khv::cli::ScreenshotContext& context) {
    SceneTree& tree = context.tree;
    GameLocalization::apply_locale(context.args.take_value("--locale").value_or("ru"));
    const std::string state = context.args.take_value("--state").value_or("flying");
    const std::string input = context.args.take_value("--input").value_or("keys");
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        context.error = error;
        return false;
    }
    if (state != "flying" && state != "paused" && state != "won" && state != "lost" && state != "help" &&
        state != "replay") {
        context.error = "unknown --state " + state + " (flying, paused, won, lost, help, replay)";
        return false;
    }
    if (input != "keys" && input != "touch" && input != "pad") {
        context.error = "unknown --input " + input + " (keys, touch, pad)";
        return false;
    }
    DesktopPreferences().apply_input();
    tree.root()->create_child<PlainYard>();
    auto* hud = tree.root()->add_child(std::make_unique<GameHUD>());
    hud->set_touch_ui(input == "touch");
    if (input == "pad") hud->set_pad_ui(true);
    const auto& cats = CharacterCatalog::CATS();
    hud->set_editor_preview(false);
    hud->set_campaign(true, true, 2);
    hud->set_loadout(cats[1], CharacterCatalog::DOGS()[0]);
    hud->set_result_cast({cats[0].id, cats[1].id, cats[2].id});
    const std::string title = tr("Первый двор");
    const bool flying = state == "flying" || state == "replay";
    hud->update_status(title, 3, 2, flying);
    hud->set_queue({cats[1].display_name, cats[2].display_name, cats[0].display_name}, flying);
    if (flying) hud->set_ability_state(AbilityState::READY);
    if (state == "help") {
        hud->help_button()->press();
        hud->set_tutorial_hint(std::string(GameHUD::ABILITY_STEP));
    }
    // A shot has been taken: the panels offer its replay.
    hud->set_replay_available(true);
    if (state == "replay") hud->set_replay(true);
    if (state == "paused") hud->show_pause(true);
    if (state == "won") {
        hud->show_result(true, 3, 2);
        hud->show_rewards({std::string(RewardCatalog::IDS[0]), std::string(RewardCatalog::IDS[2])});
    }
    if (state == "lost") hud->show_result(false, 3, 0);
    GuiManager::of(tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(hud,
                     "the round's overlay in a state (--state flying, paused, won, lost, help, replay), "
                     "worded for --input keys, touch or pad",
                     build_hud_scene);
