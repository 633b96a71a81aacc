/*
 * Sets up a tree with one round and its autopilot, steps it until the pilot is finished or the
 * frame limit is reached, then counts what still stands into the Outcome. The count has to happen
 * while the tree is alive, and the process-wide queues are emptied only after it is gone, so that
 * one play leaves nothing for the next.
 */
#include "game/gameplay/round_playout.h"

#include <cmath>
#include <memory>

#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/audio/background_music.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/game_round.h"
#include "platform/audio/audio_server.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace khv::game {

RoundPlayout::Outcome RoundPlayout::play(const LevelDefinition& level,
                                         const std::vector<RoundAutopilot::Shot>& shots,
                                         const Options& options) {
    // A music player that never joins the tree: the round plays silently and opens no audio device.
    BackgroundMusic silent_music;
    platform::AudioServer::get().set_forced_silent(true);
    // Lives outside the tree's block because the round's signal writes to it by reference and it
    // is returned after the tree is gone.
    Outcome out;
    {
        platform::SceneTree tree;
        platform::MainLoop loop(tree);
        loop.set_fixed_step(true);
        auto owned = std::make_unique<GameRound>();
        owned->level = level;
        owned->background_music = &silent_music;
        if (options.cat) owned->cat_definition = CharacterCatalog::find_cat(*options.cat);
        if (options.dog) owned->dog_definition = CharacterCatalog::find_dog(*options.dog);
        GameRound* round = tree.root()->add_child(std::move(owned));
        round->round_completed.connect([&out](bool, int, int s) { out.stars = s; });
        auto* pilot = tree.root()->add_child(std::make_unique<RoundAutopilot>(round, shots));

        // Rounded up, so a part of a frame counts as a whole one: 120 s gives 7200 frames, 0.01 s
        // gives 1.
        const long long max_frames = static_cast<long long>(std::ceil(options.max_seconds * 60.0));
        while (out.frames < max_frames && !pilot->finished()) {
            loop.iterate(0.0);
            ++out.frames;
        }

        for (platform::Node* n : round->actors()->children()) {
            // Nodes waiting to be freed are still among the children but no longer stand in the
            // yard.
            if (n->is_queued_for_deletion()) continue;
            if (const auto* dog = dynamic_cast<const DogTarget*>(n)) {
                if (!dog->is_destroyed() && dog->shield_active()) ++out.shields_up;
                continue;
            }
            const auto* block = dynamic_cast<const WoodenBlock*>(n);
            if (block == nullptr || block->is_destroyed()) continue;
            // A house is a block too, so it is told apart here: a house with 2 hits left and
            // blocks with 1 and 3 give house_hits_left 2, blocks_left 2 and block_hits_left 4.
            if (dynamic_cast<const DogHouse*>(n) != nullptr) {
                out.house_hits_left += block->hits_left();
            } else {
                ++out.blocks_left;
                out.block_hits_left += block->hits_left();
            }
        }
        out.state = round->state();
        out.shots_used = round->level.shots - round->shots_left();
        out.dogs_left = round->dogs_left();
        if (!out.won()) out.stars = 0;
    }
    // What the round queued while it left the tree would run in the next play's first frame, which a
    // fresh process (as `simulate` is) never sees: drop it.
    platform::DeferredQueue::main().clear();
    platform::Node::flush_free_queue();
    return out;
}

}  // namespace khv::game
