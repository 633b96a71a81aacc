#include "game/audio/game_actor_audio.h"

#include "game/audio/world_audio.h"
#include "game/gameplay/slingshot.h"

namespace khv::game {

void GameActorAudio::recognise_all() {
    static bool done = false;
    if (done) return;
    done = true;
    WorldAudio::recognise_slingshots<Slingshot>();
}

}  // namespace khv::game
