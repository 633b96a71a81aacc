/*
 * Empties the commands together with the arrays they index, so the next recording counts from
 * zero.
 */
#include "platform/render/draw_list.h"

#include "platform/render/texture.h"

namespace khv::platform {

void DrawList::clear() {
    commands.clear();
    points.clear();
    colors.clear();
    transforms.clear();
    style_boxes.clear();
    rects.clear();
    quads.clear();
    textures.clear();
}

}  // namespace khv::platform
