#pragma once

#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The little scenes far behind the playfield. What the scenery already shares with it: the mountain
// cable, on which the backdrop draws the cable itself and its pylons.
class BackgroundActivity : public platform::Node2D {
  public:
    static constexpr platform::Vec2 CABLE_START{395.0f, 345.0f};
    static constexpr platform::Vec2 CABLE_END{942.0f, 304.0f};

    BackgroundActivity();

    // The point of the cable at progress p (0 at CABLE_START, 1 at CABLE_END), sagging 19 px at p = 0.5.
    static platform::Vec2 cable_point(float p);
};

}  // namespace khv::game
