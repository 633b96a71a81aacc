// Screenshot scene "round": a real round of a level after the given shots and --frames fixed-step frames.
#include <memory>
#include <string>
#include <vector>

#include "cli/level_argument.h"
#include "cli/round_autopilot.h"
#include "cli/screenshot_scene.h"
#include "game/app/round_scene.h"
#include "game/audio/background_music.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/game_round.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace khv;

// Keeps the silent music player alive as long as the scene's tree: it never joins the tree, so a
// screenshot opens no audio device.
class SilentMusicHolder : public platform::Node {
public:
    SilentMusicHolder() : Node("SilentMusic") {}
    game::BackgroundMusic music;
};

bool build_round_scene(cli::ScreenshotContext& ctx) {
    const std::string source = ctx.args.take_value("--level").value_or("campaign:0");
    const auto shot_texts = ctx.args.take_values("--shot");
    const auto cat = ctx.args.take_value("--cat");
    const auto dog = ctx.args.take_value("--dog");
    std::vector<cli::RoundAutopilot::Shot> shots;
    for (const std::string& text : shot_texts) {
        auto shot = cli::RoundAutopilot::parse_shot(text);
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
    round->background_music = &holder->music;
    if (cat) round->cat_definition = game::CharacterCatalog::find_cat(*cat);
    if (dog) round->dog_definition = game::CharacterCatalog::find_dog(*dog);
    game::GameRound* r = root->add_child(std::move(round));
    root->add_child(std::make_unique<cli::RoundAutopilot>(r, std::move(shots)));
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(round, "a round of --level (campaign:N or a file) after --shot PX,PY[@T]... and --frames N",
                     build_round_scene);
