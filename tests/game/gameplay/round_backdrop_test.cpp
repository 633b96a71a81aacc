/*
 * Renders a sandbox round offscreen twice, with its backdrop shown and then hidden, and compares
 * single pixels. A pixel that changes shows the backdrop; one that stays the same is covered by
 * something in front.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/game_round.h"
#include "game/world/backdrop.h"
#include "platform/core/scene_tree.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using platform::SceneTree;
using platform::Vec2;

TEST(RoundBackdrop, TheRoundDrawsItsLevelsBiomeBehindEveryActor) {
    for (const char* biome : {"mountain", "glacier"}) {
        SCOPED_TRACE(biome);
        SceneTree tree;
        // The checks use level positions directly as pixel positions, so the screen is unstretched
        // and as large as the offscreen image.
        platform::Viewport::of(tree).set_stretched(false);
        platform::Viewport::of(tree).set_screen_size({1280, 720});
        auto owned = std::make_unique<GameRound>();
        // The level and biome are set before the round joins the tree, because the backdrop is
        // looked up right after that, with no frame in between.
        owned->level = GameRound::sandbox_level();
        owned->level.biome = biome;
        GameRound* round = tree.root()->add_child(std::move(owned));
        auto* backdrop = round->get_node_as<Backdrop>("Backdrop");
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->biome(), biome);
        EXPECT_NE(round->get_node("Backdrop/AmbientLife"), nullptr);

        platform::CanvasRenderer renderer;
        platform::Mesh mesh;
        platform::OffscreenRenderer out(1280, 720);
        ASSERT_TRUE(out.is_valid());
        // The mesh is built anew for each shot; otherwise hiding the backdrop would not show.
        const auto shot = [&] {
            renderer.build(tree, mesh);
            out.render(mesh, {1, 0, 1, 1});
            return out.pixels();
        };
        const auto with = shot();
        backdrop->hide();
        const auto without = shot();
        // The sky shows where nothing stands; where the yard's first block stands the block covers it.
        const auto at = [](Vec2 p) { return static_cast<size_t>(p.y) * 1280 + static_cast<size_t>(p.x); };
        // Pixels are indexed row by row: (640, 200) is 200 * 1280 + 640 = 256640.
        EXPECT_NE(with[at({640, 200})], without[at({640, 200})]);
        const Vec2 block = round->level.block_positions.front();
        EXPECT_EQ(with[at(block)], without[at(block)]);
        const Vec2 dog = round->level.dog_positions.front();
        EXPECT_EQ(with[at(dog)], without[at(dog)]);
    }
}

}  // namespace
}  // namespace khv::game
