/*
 * Connects the audio classes to the concrete actor classes, so that the voices themselves need not
 * include any actor header. Voices look for a matching owner only as they enter the tree, so this
 * has to run before then.
 */
#include "game/audio/game_actor_audio.h"

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/cat_voice.h"
#include "game/audio/dog_voice.h"
#include "game/audio/world_audio.h"
#include "game/effects/impact_feedback.h"
#include "game/gameplay/slingshot.h"

namespace khv::game {

void GameActorAudio::recognise_all() {
    static bool done = false;
    if (done) return;
    done = true;
    WorldAudio::recognise_slingshots<Slingshot>();
    // Dog houses are wooden blocks too: they break with their material's sound.
    WorldAudio::recognise_blocks<WoodenBlock>([](const WoodenBlock& block) { return block.material_id; });
    WorldAudio::recognise_weights<HangingWeight>();
    WorldAudio::recognise_impact_feedback<ImpactFeedback>();
    CatVoice::recognise_cats<CatProjectile>([](const CatProjectile& cat) { return cat.kind(); });
    // The three functions fill DogAccess by position: kind, knocked_out, frost_time_left. Swapping
    // the last two would still compile, since bool and double convert to each other.
    DogVoice::recognise_dogs<DogTarget>({[](const DogTarget& dog) { return dog.kind(); },
                                         [](const DogTarget& dog) { return dog.is_destroyed(); },
                                         [](const DogTarget& dog) { return dog.frost_time_left(); }});
}

}  // namespace khv::game
