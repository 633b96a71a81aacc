#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/transform2d.h"
#include "platform/math/vec2.h"
#include "platform/render/style_box.h"

namespace khv::platform {

class Texture;

// One quad of a textured batch (glyphs, pictures): a rectangle in the drawing frame, the part of the
// texture it shows in normalised coordinates, and a colour that multiplies the texture.
struct TexturedQuad {
    Rect2 rect;
    Rect2 uv{0, 0, 1, 1};
    Color color{1, 1, 1, 1};

    bool operator==(const TexturedQuad&) const = default;
};

// The recorded picture of one canvas item: drawing commands with their points, colours, transforms,
// style boxes and textures, in the item's own frame. Replayed (tessellated) every frame at the item's
// current transform; rebuilt only when the item asks for a redraw.
class DrawList {
public:
    enum class Op : uint8_t {
        POLYGON,         // points[first, +count), colour or colours[color_first, +count)
        POLYLINE,        // points, colour or colours, width, closed flag
        CIRCLE,          // points[first] = centre, width = radius, colour
        STYLE_BOX,       // style_boxes[aux], rects[aux2]
        TEXTURED_QUADS,  // quads[first, +count) with textures[aux]
        SET_TRANSFORM,   // transforms[aux]: the drawing transform from here on
    };
    struct Command {
        Op op = Op::POLYGON;
        bool closed = false;
        bool per_vertex_colors = false;
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t color_first = 0;
        uint32_t aux = 0;
        float width = 0;
        Color color;

        bool operator==(const Command&) const = default;
    };

    void clear();
    // The same commands with the same data (textures compared by identity).
    bool operator==(const DrawList&) const = default;
    bool empty() const { return commands.empty(); }

    std::vector<Command> commands;
    std::vector<Vec2> points;
    std::vector<Color> colors;
    std::vector<Transform2D> transforms;
    std::vector<StyleBox> style_boxes;
    std::vector<Rect2> rects;
    std::vector<TexturedQuad> quads;
    std::vector<std::shared_ptr<const Texture>> textures;
};

}  // namespace khv::platform
