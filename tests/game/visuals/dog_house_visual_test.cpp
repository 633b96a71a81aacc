/*
 * Checks that a dog house's picture, its collision outline and its catalog record agree. Each
 * picture is painted into a draw list around the house's centre and then searched by colour and
 * stroke width or measured for its extents. The outlines are tested by themselves for shape and
 * span, and the igloo's is also compared point for point with the polygon drawn. Expected sizes
 * are written as half widths and half heights, to match the centred frame.
 */
#include "game/visuals/dog_house_visual.h"

#include <gtest/gtest.h>

#include "game/data/block_materials.h"
#include "game/data/dog_house_types.h"
#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

namespace khv::game {
namespace {

using platform::Canvas;
using platform::DrawList;
using platform::Vec2;

DrawList paint(std::string_view material, float damage, std::string_view type) {
    DrawList list;
    Canvas canvas(list);
    DogHouseVisual::paint(canvas, material, damage, type);
    return list;
}

TEST(DogHouseVisual, IglooOutlineIsItsDrawnDomePointForPoint) {
    const auto outline = DogHouseVisual::collision_outline("igloo");
    ASSERT_EQ(outline.size(), 25u);
    // A few points of the dome to two decimals, ends, top and in between.
    const Vec2 expected[] = {{-88.00f, 58.00f},  {-87.25f, 42.86f},  {-76.21f, 0.00f},
                             {-44.00f, -42.46f}, {-11.49f, -57.01f}, {0.00f, -58.00f}};
    // Of the 25 points, index 12 is the top of the dome, so point i has its mirror image at 24 -
    // i. Index 0 at (-88, 58) is thus paired with 24 at (88, 58).
    const size_t index[] = {0, 1, 4, 8, 11, 12};
    for (size_t i = 0; i < 6; ++i) {
        // The expected values are rounded to two decimals and may be off by 0.005, which the
        // tolerance just covers.
        EXPECT_NEAR(outline[index[i]].x, expected[i].x, 0.006f) << index[i];
        EXPECT_NEAR(outline[index[i]].y, expected[i].y, 0.006f) << index[i];
        // Mirrored in x on the far side.
        EXPECT_NEAR(outline[24 - index[i]].x, -expected[i].x, 0.006f) << index[i];
        EXPECT_NEAR(outline[24 - index[i]].y, expected[i].y, 0.006f) << index[i];
    }
    for (std::string_view material : BlockMaterials::IDS) {
        const DrawList list = paint(material, 0.0f, "igloo");
        // The first polygon is the dome's outermost shape, filled in the edge colour; later ones
        // lie over it. Its points are compared exactly, so the picture and the collision shape
        // cannot differ even slightly.
        const auto& first = *std::find_if(list.commands.begin(), list.commands.end(),
                                          [](const auto& c) { return c.op == DrawList::Op::POLYGON; });
        EXPECT_EQ(testing::points_of(list, first), outline) << material;
        EXPECT_TRUE(first.color == BlockMaterials::get_definition(material).edge_color);
    }
}

TEST(DogHouseVisual, UnknownTypeIsAClassicHouse) {
    // Empty, unknown and wrongly capitalised names all fall back to the classic house, in the
    // outline as well as in the picture.
    for (std::string_view type : {"", "castle", "Igloo"}) {
        EXPECT_EQ(DogHouseVisual::collision_outline(type), DogHouseVisual::collision_outline("classic"))
            << type;
        // One value for each stage of damage: no cracks, side cracks only, and side and top cracks
        // together.
        for (float damage : {0.0f, 0.3f, 0.6f}) {
            EXPECT_TRUE(
                testing::same_picture(paint("stone", damage, type), paint("stone", damage, "classic")))
                << type << " " << damage;
        }
    }
    // Shows that the type does change the picture, without which the equalities above would prove
    // little.
    EXPECT_FALSE(testing::same_picture(paint("stone", 0.0f, "igloo"), paint("stone", 0.0f, "classic")));
}

TEST(DogHouseVisual, OutlinesAreConvexAndSpanTheirHouse) {
    struct Case {
        std::string_view type;
        size_t points;
        float half_width, half_height;
    };
    const Case cases[] = {
        {"classic", 4, 70, 62}, {"barrel", 11, 60, 56}, {"igloo", 25, 88, 58}, {"fortress", 4, 82, 78}};
    for (const Case& c : cases) {
        const auto outline = DogHouseVisual::collision_outline(c.type);
        ASSERT_EQ(outline.size(), c.points) << c.type;
        // Starting from zero works because every outline surrounds the origin, so each side
        // reaches past it.
        float left = 0, right = 0, top = 0, bottom = 0;
        int turns_one_way = 0, turns_other_way = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()],
                       d = outline[(i + 2) % outline.size()];
            // The sign of the cross product tells which way the outline bends at b. A convex
            // outline bends one way throughout, and nearly straight corners count for neither
            // side. The wrapped indices bring in the corners where the outline closes.
            const float turn = (b - a).cross(d - b);
            turns_one_way += turn > 1e-3f;
            turns_other_way += turn < -1e-3f;
            left = std::min(left, a.x), right = std::max(right, a.x);
            top = std::min(top, a.y), bottom = std::max(bottom, a.y);
        }
        EXPECT_TRUE(turns_one_way == 0 || turns_other_way == 0) << c.type;
        EXPECT_NEAR(left, -c.half_width, 1e-3f) << c.type;
        EXPECT_NEAR(right, c.half_width, 1e-3f) << c.type;
        EXPECT_NEAR(top, -c.half_height, 1e-3f) << c.type;
        EXPECT_NEAR(bottom, c.half_height, 1e-3f) << c.type;
        // The catalog's record agrees: height twice the floor height.
        EXPECT_FLOAT_EQ(DogHouseTypes::get_definition(c.type).size.y, 2 * c.half_height) << c.type;
    }
}

TEST(DogHouseVisual, CracksFollowDamage) {
    struct Case {
        float damage;
        size_t side_cracks, top_cracks;
    };
    // Any damage brings both side cracks at once, and the top crack joins them at exactly 0.5.
    const Case cases[] = {{0.0f, 0, 0}, {0.01f, 2, 0}, {0.49f, 2, 0}, {0.5f, 2, 1}, {1.0f, 2, 1}};
    for (std::string_view type : DogHouseTypes::IDS) {
        for (std::string_view material : BlockMaterials::IDS) {
            const auto crack = BlockMaterials::get_definition(material).edge_color.darkened(0.35f);
            for (const Case& c : cases) {
                const DrawList list = paint(material, c.damage, type);
                // Both kinds of crack share one colour, so only the width tells them apart: 2.6
                // for the sides and 3.0 for the top.
                EXPECT_EQ(testing::strokes(list, crack, 2.6f).size(), c.side_cracks)
                    << type << " " << c.damage;
                EXPECT_EQ(testing::strokes(list, crack, 3.0f).size(), c.top_cracks)
                    << type << " " << c.damage;
            }
        }
    }
}

TEST(DogHouseVisual, StaysWithinItsOutline) {
    struct Case {
        std::string_view type;
        float half_width, half_height;
    };
    const Case cases[] = {{"classic", 70, 62}, {"barrel", 60, 56}, {"igloo", 88, 58}, {"fortress", 82, 78}};
    for (const Case& c : cases) {
        // The glass glints of the fortress's towers end a stroke's half width from the outline's edge.
        const float slack = 0.5f;
        for (std::string_view material : BlockMaterials::IDS) {
            // Damage of 0.7 is past the halfway mark, so all the cracks are present and are held
            // to the same limits.
            const auto reach = testing::reach_of(paint(material, 0.7f, c.type));
            EXPECT_GE(reach.left, -c.half_width - slack) << c.type << " " << material;
            EXPECT_LE(reach.right, c.half_width + slack) << c.type << " " << material;
            EXPECT_GE(reach.top, -c.half_height - slack) << c.type << " " << material;
            EXPECT_LE(reach.bottom, c.half_height + slack) << c.type << " " << material;
        }
    }
}

}  // namespace
}  // namespace khv::game
