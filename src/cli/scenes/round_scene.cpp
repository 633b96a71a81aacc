// Screenshot scene "round": a real round of a level after the given shots and --frames fixed-step frames.
// A campaign level plays as a campaign round. --locale L shows it in another language, --pause-at N
// pauses it at frame N, --replay-at N asks at frame N for the replay of the last shot (from the
// result panel, or from the pause panel it opens), --slow-motion turns the replay's slow motion on,
// --safe-area L,T,R,B (screen pixels) previews a phone whose notch and system bars cover those insets,
// and --patterns shows the materials' patterns.
#include "game/gameplay/round_scene.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/level_argument.h"
#include "cli/screenshot_scene.h"
#include "game/audio/background_music.h"
#include "game/data/character_catalog.h"
#include "game/data/game_localization.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_autopilot.h"
#include "game/levels/campaign_catalog.h"
#include "game/ui/game_hud.h"
#include "platform/core/scene_tree.h"
#include "platform/text/text_server.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"

namespace {

using namespace khv;

// Keeps the silent music player alive as long as the scene's tree: it never joins the tree, so a
// screenshot opens no audio device.
class SilentMusicHolder : public platform::Node {
public:
    SilentMusicHolder() : Node("SilentMusic") {}
    game::BackgroundMusic music;
};

// Pauses the round once, at a given frame, as the pause key would.
// At a given frame asks for the replay as the panels' button does, pausing first when the round is
// still under way; with `slow`, the replay's slow-motion switch goes on as soon as the replay starts.
class ReplayAt : public platform::Node {
public:
    ReplayAt(long long frame, bool slow) : Node("ReplayAt"), _frame(frame), _slow(slow) {}

protected:
    void _ready() override {
        set_process(true);
        set_process_mode(platform::ProcessMode::ALWAYS);
    }
    void _process(double) override {
        auto* round = dynamic_cast<game::GameRound*>(parent()->find_child("GameRound"));
        if (round == nullptr) return;
        if (_seen++ == _frame) {
            if (round->state() != game::RoundState::WON && round->state() != game::RoundState::LOST)
                round->set_paused(true);
            if (game::RoundHud* hud = round->hud()) hud->replay_requested.emit();
        }
        if (_slow && round->is_replaying() && !round->is_slow_motion()) {
            if (auto* hud = dynamic_cast<game::GameHUD*>(round->hud())) hud->slow_motion_button()->press();
        }
    }

private:
    long long _frame;
    bool _slow;
    long long _seen = 0;
};

class PauseAt : public platform::Node {
public:
    PauseAt(game::GameRound* round, long long frame)
        : Node("PauseAt"), _round(round->instance_id()), _frame(frame) {}

protected:
    void _ready() override { set_process(true); }
    void _process(double) override {
        if (_seen++ != _frame) return;
        if (auto* round = dynamic_cast<game::GameRound*>(platform::Object::from_id(_round)))
            round->set_paused(true);
        set_process(false);
    }

private:
    platform::ObjectId _round;
    long long _frame;
    long long _seen = 0;
};

bool build_round_scene(cli::ScreenshotContext& ctx) {
    const std::string source = ctx.args.take_value("--level").value_or("campaign:0");
    const auto locale = ctx.args.take_value("--locale");
    const auto pause_at = ctx.args.take_int("--pause-at", 0, 100000);
    const auto replay_at = ctx.args.take_int("--replay-at", 0, 100000);
    const bool slow_motion = ctx.args.take_flag("--slow-motion");
    const auto safe_text = ctx.args.take_value("--safe-area");
    platform::Rect2 safe_area{{0, 0}, ctx.size};
    if (safe_text) {
        int l = 0, t = 0, r = 0, b = 0;
        if (std::sscanf(safe_text->c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4 || l < 0 || t < 0 || r < 0 ||
            b < 0 || l + r >= ctx.size.x || t + b >= ctx.size.y) {
            ctx.error = "--safe-area wants L,T,R,B insets in pixels inside the picture";
            return false;
        }
        safe_area = {{static_cast<float>(l), static_cast<float>(t)},
                     {ctx.size.x - static_cast<float>(l + r), ctx.size.y - static_cast<float>(t + b)}};
    }
    if (locale) {
        game::GameLocalization::apply_locale(*locale);
        std::string error;
        if (!platform::TextServer::singleton().load_fonts(&error)) {
            ctx.error = error;
            return false;
        }
    }
    const auto shot_texts = ctx.args.take_values("--shot");
    const auto cat = ctx.args.take_value("--cat");
    const auto dog = ctx.args.take_value("--dog");
    const bool patterns = ctx.args.take_flag("--patterns");
    std::vector<game::RoundAutopilot::Shot> shots;
    for (const std::string& text : shot_texts) {
        auto shot = game::RoundAutopilot::parse_shot(text);
        if (!shot) {
            ctx.error = "--shot wants PX,PY or PX,PY@T, got '" + text + "'";
            return false;
        }
        shots.push_back(*shot);
    }
    if (cat && !game::CharacterCatalog::is_known_cat(*cat)) {
        ctx.error = "unknown cat '" + *cat + "'";
        return false;
    }
    if (dog && !game::CharacterCatalog::is_known_dog(*dog)) {
        ctx.error = "unknown dog '" + *dog + "'";
        return false;
    }
    std::string problem;
    auto level = cli::load_level_argument(source, problem);
    if (!level || !level->is_valid()) {
        ctx.error = "invalid level: " + (level ? level->validity_problem() : problem);
        return false;
    }
    ctx.clear_color = platform::Color::hex("bfe3ef");
    platform::Node* root = ctx.tree.root();
    auto* holder = root->create_child<SilentMusicHolder>();
    auto round = game::RoundScene::instantiate();
    round->level = *level;
    round->material_patterns = patterns;
    if (source.rfind("campaign:", 0) == 0) {
        // The level loaded, so the number after the colon is a campaign index.
        int index = 0;
        std::from_chars(source.data() + 9, source.data() + source.size(), index);
        round->campaign_mode = true;
        round->has_next_level = index + 1 < static_cast<int>(game::CampaignCatalog::IDS.size());
    }
    if (safe_text) {
        if (auto* hud = dynamic_cast<game::GameHUD*>(round->find_child("HUD")))
            hud->set_device_screen(ctx.size, safe_area, true);
    }
    round->background_music = &holder->music;
    if (cat) round->cat_definition = game::CharacterCatalog::find_cat(*cat);
    if (dog) round->dog_definition = game::CharacterCatalog::find_dog(*dog);
    game::GameRound* r = root->add_child(std::move(round));
    root->add_child(std::make_unique<game::RoundAutopilot>(r, std::move(shots)));
    if (pause_at) root->add_child(std::make_unique<PauseAt>(r, *pause_at));
    if (replay_at) root->add_child(std::make_unique<ReplayAt>(*replay_at, slow_motion));
    platform::GuiManager::of(ctx.tree).update_layout();
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(round,
                     "a round of --level (campaign:N or a file) after --shot PX,PY[@T]... and --frames N "
                     "[--locale L] [--pause-at N] [--replay-at N [--slow-motion]] [--safe-area L,T,R,B] "
                     "[--patterns]",
                     build_round_scene);
