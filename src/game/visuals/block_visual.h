#pragma once

#include <string_view>

#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// Paints a rectangular block of any size in one of the materials, with cracks that grow with damage. No
// state; the block is drawn around the body's centre, x right, y down, in pixels.
class BlockVisual {
public:
    BlockVisual() = delete;

    // Draws one block of `size` (width x height, px). `material_id` is looked up in the materials catalog
    // (an unknown id draws wood); `damage` in 0..1: above 0 one crack, from 0.5 a second. `patterns` adds
    // the material's pattern (MaterialPattern) over the face, under its details.
    static void paint(platform::Canvas& canvas, platform::Vec2 size, std::string_view material_id,
                      float damage = 0.0f, bool patterns = false);

    // Rows of stone in a block `height` px tall: one per full 28 px, at least one.
    static int stone_course_count(float height);
    // Cracks shown at `damage`: 0 when intact, 1 above 0, 2 from 0.5 up.
    static int crack_count(float damage);
};

}  // namespace khv::game
