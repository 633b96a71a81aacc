// Every level that the level readers let through is played: a round is built from it and stepped with a
// throw, headless and silent. Whatever a shared level holds, the round builds it or refuses it as a
// whole, and the physics world never aborts. The input is read as a level dictionary, an exchange
// document and an exchange code, so the seeds of every level reader serve here too.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "game/audio/background_music.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/level_data.h"
#include "game/levels/level_exchange.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/io/json.h"
#include "platform/render/viewport.h"

namespace {

using namespace khv;

// Physics steps of one played round: the yard settles for a moment, a cat is thrown and flies.
constexpr int STEPS = 90;
constexpr int THROW_AT = 20;

void require(bool holds) {
    if (!holds) std::abort();
}

void play(const game::LevelDefinition& level) {
    require(level.is_valid());
    platform::AudioServer::get().set_forced_silent(true);
    game::BackgroundMusic silent_music;  // never joins the tree
    platform::SceneTree tree;
    platform::MainLoop loop(tree);
    platform::Viewport::of(tree).set_screen_size({1280, 720});
    loop.set_fixed_step(true);
    std::unique_ptr<game::GameRound> owned = game::RoundScene::instantiate();
    owned->level = level;
    owned->background_music = &silent_music;
    game::GameRound* round = tree.root()->add_child(std::move(owned));
    // A valid level is a level the round builds: a cat lies in the slingshot, every dog is counted.
    require(round->state() == game::RoundState::READY);
    require(round->slingshot()->loaded_projectile() != nullptr);
    require(round->dogs_left() == static_cast<int>(level.dog_positions.size()));
    for (int step = 0; step < STEPS; ++step) {
        if (step == THROW_AT && round->state() == game::RoundState::READY)
            round->slingshot()->launch_from_pull({-95, 45});
        loop.iterate(0.0);
        require(round->dogs_left() >= 0 && round->shots_left() >= 0);
    }
}

int run_round_build(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto dictionary = platform::Json::parse(text)) {
        if (const auto level = game::LevelData::from_dictionary(*dictionary)) play(*level);
    }
    if (const auto level = game::LevelExchange::parse_document(text)) play(*level);
    if (const auto level = game::LevelExchange::decode(text)) play(*level);
    return 0;
}

}  // namespace

KHV_FUZZ_TARGET(round_build, run_round_build);
