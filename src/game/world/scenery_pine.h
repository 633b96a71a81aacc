#pragma once

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// A pine of the mountain scenery, drawn with its root at the node's origin; the owner places it and may
// rock it by rotating the node. `draw_tree` is the same pine for painters that draw many at once.
class SceneryPine : public platform::Node2D {
public:
    SceneryPine();

    float height = 100.0f;  // px from the root to the tip
    platform::Color tint{0x49 / 255.0f, 0x78 / 255.0f, 0x67 / 255.0f};

    // A trunk up 0.86 h in `color` darkened by 0.2 and five tiers from the lowest to the top, each with a
    // lit left half; `root` on the ground, the tip `h` above it.
    static void draw_tree(platform::Canvas& canvas, platform::Vec2 root, float h, platform::Color color);

protected:
    void _draw(platform::Canvas& canvas) override;
};

}  // namespace khv::game
