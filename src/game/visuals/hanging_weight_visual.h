#pragma once

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// Paints the hanging weight with its ceiling bracket and rope, and carries its measures, which placement
// and overlap tests use. No state; drawn around the weight's centre, x right, y down, in pixels.
class HangingWeightVisual {
public:
    // The weight block, centred on the origin.
    static constexpr platform::Vec2 WEIGHT_SIZE{76.0f, 64.0f};
    // The rope's upper end, at the hook, and its lower end, the weight's top edge.
    static constexpr platform::Vec2 ROPE_TOP{0.0f, -172.0f};
    static constexpr platform::Vec2 ROPE_BOTTOM{0.0f, -32.0f};
    // Everything the hanging weight draws, from the ceiling bracket to the bottom of the weight.
    static constexpr platform::Rect2 BOUNDS{-38.0f, -180.0f, 76.0f, 212.0f};

    HangingWeightVisual() = delete;

    // Draws the weight, and while `suspended` also the bracket and the rope.
    static void paint(platform::Canvas& canvas, bool suspended = true);
};

}  // namespace khv::game
