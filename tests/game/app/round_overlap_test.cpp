// A round played the way the game's window plays it, its mesh built while the physics world solves the
// frame's step, against the same round played one phase after another.
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/audio/background_music.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/levels/level_record.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/viewport.h"
#include "support/temp_folder.h"

namespace khv::game {
namespace {

struct PlayedRound {
    BackgroundMusic silent_music;  // never joins the tree
    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    platform::CanvasRenderer canvas;
    platform::Mesh mesh;
    GameRound* round = nullptr;
    int since_launch = -1;

    explicit PlayedRound(const LevelDefinition& level) {
        platform::Viewport::of(tree).set_screen_size({1280, 720});
        loop.set_fixed_step(true);
        std::unique_ptr<GameRound> owned = RoundScene::instantiate();
        owned->level = level;
        owned->background_music = &silent_music;
        round = tree.root()->add_child(std::move(owned));
    }
    // Shoots whenever a cat is ready and uses its ability a while into the flight, so the drawing has
    // flying cats and their effects to show.
    void play() {
        if (round->state() == RoundState::READY && round->slingshot()->loaded_projectile() != nullptr) {
            round->slingshot()->launch_from_pull({-95, 45});
            since_launch = 0;
        } else if (since_launch >= 0 && ++since_launch == 25) {
            if (CatProjectile* cat = round->active_cat()) cat->activate_ability();
        }
    }
    void frame(bool overlapped) {
        play();
        if (overlapped) {
            loop.begin_frame(0.0);
            canvas.build(tree, mesh);
            loop.end_frame();
        } else {
            loop.iterate(0.0);
            canvas.build(tree, mesh);
        }
    }
    // Every body's global placement, then the round's counters.
    std::vector<float> state() const {
        std::vector<float> s;
        for (platform::Node* n : tree.all_nodes()) {
            if (auto* o = dynamic_cast<platform::CollisionObject*>(n)) {
                s.insert(s.end(), {o->global_position().x, o->global_position().y, o->global_rotation()});
            }
        }
        s.insert(s.end(), {static_cast<float>(round->state()), static_cast<float>(round->shots_left()),
                           static_cast<float>(round->dogs_left())});
        return s;
    }
};

TEST(RoundOverlap, TheMeshBuiltWhileTheWorldSolvesChangesNothingAndReadsNoPhysics) {
    setenv("KHVOSTOBOI_AUDIO", "none", 1);
    test::TempFolder data;
    ASSERT_TRUE(data.valid());
    setenv("KHVOSTOBOI_DATA_DIR", data.path().c_str(), 1);
    const int last = static_cast<int>(CampaignCatalog::IDS.size()) - 1;
    const auto level = LevelRecord::load_content("levels/campaign/" + CampaignCatalog::record_name(last));
    ASSERT_TRUE(level.has_value());
    PlayedRound plain(*level), overlapped(*level);
    for (int f = 0; f < 300; ++f) {
        plain.frame(false);
        overlapped.frame(true);
    }
    unsetenv("KHVOSTOBOI_DATA_DIR");
    EXPECT_LT(plain.round->shots_left(), level->shots) << "cats were thrown";
    EXPECT_EQ(overlapped.state(), plain.state());
    // The drawing never had to wait for the solve: it reads nothing of the physics world.
    EXPECT_EQ(platform::PhysicsWorld::of(&overlapped.tree)->early_waits(), 0u);
}

}  // namespace
}  // namespace khv::game
