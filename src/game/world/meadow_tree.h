#pragma once

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// The large leafy tree of the backyard, a static picture with its root at the node's origin: it stands on
// y 0 and rises about 250 px. The ambient layer places, scales (a negative x scale mirrors it) and rocks it
// by turning the node about the root, so the picture is recorded once.
class MeadowTree : public platform::Node2D {
public:
    struct Foliage {
        platform::Color shade, middle, light;
    };
    static constexpr Foliage COOL{{0x3d / 255.0f, 0x6c / 255.0f, 0x56 / 255.0f, 1.0f},
                                  {0x5d / 255.0f, 0x85 / 255.0f, 0x59 / 255.0f, 1.0f},
                                  {0x88 / 255.0f, 0xa6 / 255.0f, 0x6b / 255.0f, 1.0f}};
    static constexpr Foliage WARM{{0x49 / 255.0f, 0x71 / 255.0f, 0x55 / 255.0f, 1.0f},
                                  {0x71 / 255.0f, 0x91 / 255.0f, 0x5d / 255.0f, 1.0f},
                                  {0xa3 / 255.0f, 0xb7 / 255.0f, 0x79 / 255.0f, 1.0f}};
    static constexpr int BLOB_POINTS = 72;

    MeadowTree();

    // Warm foliage tones instead of the cool ones; set before the tree is first drawn (or redraw).
    bool warm_foliage = false;
    const Foliage& foliage() const { return warm_foliage ? WARM : COOL; }

    // A wobbly filled ellipse of 72 points (its edge feathered by the canvas).
    static void blob(platform::Canvas& canvas, platform::Vec2 centre, platform::Vec2 radii, float phase,
                     platform::Color color);
    // Whether leaf mark k (of 31 candidates) lies inside the crown, and where.
    static bool leaf_mark(int k, platform::Vec2& at);

protected:
    void _draw(platform::Canvas& canvas) override;
};

}  // namespace khv::game
