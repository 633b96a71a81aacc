/*
 * Paints blocks into a draw list and identifies their parts by stroke colour and width, using the
 * probe helpers. The counts that BlockVisual reports for courses and cracks are compared with what
 * is really drawn, so the two cannot drift apart. The remaining tests compare whole pictures or
 * their extents. A block is painted around its own centre, so its edges lie at plus and minus half
 * its size.
 */
#include "game/visuals/block_visual.h"

#include <gtest/gtest.h>

#include "game/data/block_materials.h"
#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

namespace khv::game {
namespace {

using platform::Canvas;
using platform::DrawList;
using platform::Vec2;

DrawList paint(Vec2 size, std::string_view material, float damage = 0.0f) {
    DrawList list;
    Canvas canvas(list);
    BlockVisual::paint(canvas, size, material, damage);
    return list;
}

TEST(BlockVisual, StoneHasOneCourseForEveryFullTwentyEightPixels) {
    struct Case {
        float height;
        int courses;
    };
    // The count is the height divided by 28, rounded down, but at least one: 10 gives 1, 55.9
    // still gives 1, and 84 gives 3. Values just below a multiple catch rounding up.
    const Case cases[] = {{10, 1}, {50, 1}, {55.9f, 1}, {56, 2}, {83.9f, 2}, {84, 3}, {140, 5}};
    const auto& stone = BlockMaterials::get_definition("stone");
    for (const Case& c : cases) {
        EXPECT_EQ(BlockVisual::stone_course_count(c.height), c.courses) << c.height;
        // Every course draws one joint; every course but the first draws a mortar line above itself.
        const DrawList list = paint({60, c.height}, "stone");
        const auto two_px_edge = testing::strokes(list, stone.edge_color, 2.0f);
        const auto joints = testing::strokes(list, stone.detail_color, 2.0f);
        EXPECT_EQ(static_cast<int>(joints.size()), c.courses) << c.height;
        EXPECT_EQ(static_cast<int>(two_px_edge.size()), c.courses - 1) << c.height;
    }
}

TEST(BlockVisual, CracksAppearWithDamageAndASecondFromHalfway) {
    struct Case {
        float damage;
        int cracks;
    };
    // Negative damage counts as none, the smallest positive damage already shows a crack, and 0.5
    // itself belongs to the two-crack range.
    const Case cases[] = {{0.0f, 0}, {-0.2f, 0}, {0.01f, 1}, {0.4999f, 1}, {0.5f, 2}, {0.6f, 2}, {1.0f, 2}};
    for (std::string_view material : BlockMaterials::IDS) {
        // Cracks are found by this darkened edge colour together with their 2.4 px width, so a
        // change to either in the painter must be made here too.
        const auto crack_color = BlockMaterials::get_definition(material).edge_color.darkened(0.35f);
        for (const Case& c : cases) {
            EXPECT_EQ(BlockVisual::crack_count(c.damage), c.cracks);
            // One upright and one lying block, since the orientation may change the layout but
            // must not change the number of cracks.
            for (Vec2 size : {Vec2{40, 120}, Vec2{120, 40}}) {
                const auto cracks = testing::strokes(paint(size, material, c.damage), crack_color, 2.4f);
                EXPECT_EQ(static_cast<int>(cracks.size()), c.cracks) << material << " damage " << c.damage;
            }
        }
    }
}

TEST(BlockVisual, UnknownMaterialDrawsAsWood) {
    for (Vec2 size : {Vec2{30, 90}, Vec2{90, 30}, Vec2{50, 50}}) {
        EXPECT_TRUE(testing::same_picture(paint(size, "ice", 0.6f), paint(size, "wood", 0.6f)));
        EXPECT_TRUE(testing::same_picture(paint(size, "Wood"), paint(size, "wood")));
        // The counter-check: if all pictures compared equal, the two expectations above would mean
        // nothing.
        EXPECT_FALSE(testing::same_picture(paint(size, "stone"), paint(size, "wood")));
    }
}

TEST(BlockVisual, SquareBlocksCountAsUpright) {
    // Upright wood nails its heads above each other on the centre line; lying wood side by side.
    const auto& wood = BlockMaterials::get_definition("wood");
    const DrawList square = paint({50, 50}, "wood");
    int on_centre_line = 0;
    for (const auto& c : square.commands) {
        if (c.op == DrawList::Op::CIRCLE && testing::same_color(c.color, wood.edge_color)) {
            // The centre line is x = 0 in the block's frame. Side by side heads would sit off it,
            // so finding both there shows the upright layout was chosen for equal sides.
            on_centre_line += square.points[c.first].x == 0.0f ? 1 : 0;
        }
    }
    EXPECT_EQ(on_centre_line, 2);
}

TEST(BlockVisual, StaysInsideItsRectangle) {
    for (std::string_view material : {"wood", "glass", "stone", "metal", "unknown"}) {
        for (Vec2 size : {Vec2{24, 24}, Vec2{30, 140}, Vec2{160, 30}, Vec2{60, 56}, Vec2{200, 84}}) {
            // Takes in no cracks, one crack and two cracks, because the cracks have to stay inside
            // the block as well.
            for (float damage : {0.0f, 0.4f, 0.6f}) {
                const auto reach = testing::reach_of(paint(size, material, damage));
                EXPECT_GE(reach.left, -size.x / 2 - 1e-3f) << material;
                EXPECT_LE(reach.right, size.x / 2 + 1e-3f) << material;
                EXPECT_GE(reach.top, -size.y / 2 - 1e-3f) << material;
                EXPECT_LE(reach.bottom, size.y / 2 + 1e-3f) << material;
            }
        }
    }
}

}  // namespace
}  // namespace khv::game
