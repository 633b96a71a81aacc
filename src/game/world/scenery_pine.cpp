/*
 * Draws a pine as a trunk line under five overlapping tiers; the node's own drawing passes its
 * height and tint to the shared static painter.
 */
#include "game/world/scenery_pine.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::game {

using platform::Vec2;

SceneryPine::SceneryPine() : Node2D("SceneryPine") {}

void SceneryPine::draw_tree(platform::Canvas& canvas, Vec2 root, float h, platform::Color color) {
    // The trunk is never thinner than 2 px, which takes effect below a height of about 43.
    canvas.draw_line(root, root - Vec2{0.0f, 0.86f * h}, color.darkened(0.2f), std::max(2.0f, 0.047f * h));
    const platform::Color lit = color.lightened(0.07f);
    // Lowest tier first, so higher ones overlap it: its tip is at 0.44 h.
    for (int i = 4; i >= 0; --i) {
        const float fi = static_cast<float>(i);
        const Vec2 tip = root - Vec2{0.0f, h * (1.0f - 0.14f * fi)};
        const float w = h * (0.1f + 0.036f * fi);
        const float e = h * (0.29f + 0.014f * fi);
        canvas.draw_polygon(
            {tip, tip + Vec2{w, e}, tip + Vec2{0.13f * w, 0.89f * e}, tip + Vec2{-w, 1.02f * e}}, color);
        canvas.draw_polygon({tip, tip + Vec2{-w, 1.02f * e}, tip + Vec2{-0.1f * w, 0.88f * e}}, lit);
    }
}

void SceneryPine::_draw(platform::Canvas& canvas) { draw_tree(canvas, {0.0f, 0.0f}, height, tint); }

}  // namespace khv::game
