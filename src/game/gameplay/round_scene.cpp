/*
 * Builds a round and dresses it with its HUD, feedback and sun observer through a stored function
 * that captures nothing, so it can dress another round just as well.
 */
#include "game/gameplay/round_scene.h"

#include "game/gameplay/game_round.h"
#include "game/gameplay/impact_feedback.h"
#include "game/gameplay/sun_observer.h"
#include "game/ui/game_hud.h"

namespace khv::game {

std::unique_ptr<GameRound> RoundScene::instantiate() {
    auto round = std::make_unique<GameRound>();
    round->dress = [](GameRound& r) {
        r.add_child(std::make_unique<GameHUD>());
        r.add_child(std::make_unique<ImpactFeedback>());
        r.add_child(std::make_unique<SunObserver>());
    };
    round->dress(*round);
    return round;
}

}  // namespace khv::game
