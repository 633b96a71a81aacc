#pragma once

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// The still picture of the menu backdrop, drawn in its design frame (720 units tall, `w` units wide):
// sky with the sun's glow, a light ray and specks, rolling hills with distant trees, a fence, two large
// trees, the garden, and with the showcase its props (shadows, crates, slingshot, bowl and ball).
// Stateless: the same arguments draw the same picture (the specks and flecks come from fixed seeds).
class MenuBackdropScenery {
public:
    MenuBackdropScenery() = delete;

    static void paint(platform::Canvas& canvas, float w, float art_scale, bool showcase);

    static void sky(platform::Canvas& canvas, float w);
    static void hills(platform::Canvas& canvas, float w);
    static void fence(platform::Canvas& canvas, float w);
    static void large_tree(platform::Canvas& canvas, platform::Vec2 root, float size, bool mirrored);
    static void garden(platform::Canvas& canvas, float w);
    static void showcase(platform::Canvas& canvas, float w, float art_scale);

    // One hill: a ridge of 65 points at y = level + amp (sin(2pi 1.18 q + phase) + 0.16 sin(2pi 2.2 q +
    // phase)) for x = q w, closed well below the screen, the ridge in `top` and the bottom corners in
    // `bottom`.
    static void hill(platform::Canvas& canvas, float w, float level, float amp, float phase,
                     platform::Color top, platform::Color bottom);
    // A rounded wooden crate filling `origin` .. `origin + size`.
    static void crate(platform::Canvas& canvas, platform::Vec2 origin, platform::Vec2 size);
};

}  // namespace khv::game
