/*
 * Paints the hanging weight in its two states, suspended and released, and checks what each
 * picture contains and how far it reaches. Parts are found by colour and stroke width. The
 * suspended picture must fill BOUNDS exactly, while the released one shrinks to the weight itself
 * although BOUNDS stays the same.
 */
#include "game/visuals/hanging_weight_visual.h"

#include <gtest/gtest.h>

#include "game/visuals/draw_probe.h"
#include "platform/render/canvas.h"

namespace khv::game {
namespace {

using platform::Canvas;
using platform::Color;
using platform::DrawList;

DrawList paint(bool suspended) {
    DrawList list;
    Canvas canvas(list);
    HangingWeightVisual::paint(canvas, suspended);
    return list;
}

TEST(HangingWeightVisual, SuspendedWeightFillsItsBoundsWithBracketRopeAndTwists) {
    const auto reach = testing::reach_of(paint(true));
    const auto& b = HangingWeightVisual::BOUNDS;
    EXPECT_NEAR(reach.left, b.left(), 0.01f);
    EXPECT_NEAR(reach.right, b.right(), 0.01f);
    EXPECT_NEAR(reach.top, b.top(), 0.01f);
    EXPECT_NEAR(reach.bottom, b.bottom(), 0.01f);
    EXPECT_EQ(testing::strokes(paint(true), Color::hex("bd8b53"), 2.0f).size(), 11u);
    // The rope runs between its two ends.
    const auto rope = testing::strokes(paint(true), Color::hex("765b4d"), 7.0f);
    ASSERT_EQ(rope.size(), 1u);
    // strokes() returns pointers into the list it searched, so the list is kept in a variable
    // while its points are read. The search above ran on a temporary, which leaves only its count
    // fit for use.
    const DrawList list = paint(true);
    const auto points = testing::points_of(list, *testing::strokes(list, Color::hex("765b4d"), 7.0f)[0]);
    EXPECT_EQ(points.front(), HangingWeightVisual::ROPE_TOP);
    EXPECT_EQ(points.back(), HangingWeightVisual::ROPE_BOTTOM);
}

TEST(HangingWeightVisual, ReleasedWeightDrawsOnlyTheWeight) {
    const DrawList list = paint(false);
    const auto reach = testing::reach_of(list);
    // The weight is centred on the origin, so half its size on every side means nothing else is
    // drawn beyond it.
    EXPECT_NEAR(reach.left, -HangingWeightVisual::WEIGHT_SIZE.x / 2, 0.01f);
    EXPECT_NEAR(reach.right, HangingWeightVisual::WEIGHT_SIZE.x / 2, 0.01f);
    EXPECT_NEAR(reach.top, -HangingWeightVisual::WEIGHT_SIZE.y / 2, 0.01f);
    EXPECT_NEAR(reach.bottom, HangingWeightVisual::WEIGHT_SIZE.y / 2, 0.01f);
    EXPECT_TRUE(testing::strokes(list, Color::hex("765b4d"), 7.0f).empty());
    EXPECT_TRUE(testing::strokes(list, Color::hex("bd8b53"), 2.0f).empty());
    // The bounds still reserve the rope's room for placement.
    EXPECT_FLOAT_EQ(HangingWeightVisual::BOUNDS.top(), -180.0f);
    EXPECT_FLOAT_EQ(HangingWeightVisual::BOUNDS.bottom(), HangingWeightVisual::WEIGHT_SIZE.y / 2);
}

}  // namespace
}  // namespace khv::game
