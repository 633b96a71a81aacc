#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

struct BlockMaterialDefinition;

// The patterns that tell the materials apart by shape as well as by colour (the "material patterns"
// option, for players who cannot tell the colours apart): wood grain along the planks,
// glass facets in a diamond lattice, stone speckles of mixed sizes, metal rivets in rows. No state; the
// block and dog-house painters call it over a face's fill, before the face's own details, so the
// patterns stay under the material's lines and the cracks.
class MaterialPattern {
public:
    enum class Kind { GRAIN, FACETS, SPECKLES, RIVETS };

    // How far inside a face every mark of a pattern keeps, in px.
    static constexpr float MARGIN = 3.0f;

    // A convex face that a pattern covers, in the painter's frame (px, y down).
    struct Face {
        enum class Shape { RECT, ELLIPSE, DOME };
        Shape shape = Shape::RECT;
        // RECT and ELLIPSE: the centre; DOME: the middle of its floor line.
        platform::Vec2 centre;
        // RECT: half the width and height; ELLIPSE and DOME: the radii.
        platform::Vec2 half;
        // Which way wood grain runs: up and down, or across.
        bool upright_grain = false;

        // Grain runs up and down on a face at least as tall as it is wide, as the block's planks do.
        static Face rect(const platform::Rect2& r);
        static Face rect(const platform::Rect2& r, bool upright_grain);
        static Face ellipse(platform::Vec2 centre, platform::Vec2 radii);
        // The upper half of the ellipse of radii rx x ry centred on (0, floor): the igloo's dome. Grain
        // runs across ellipses and domes, along the barrel's staves and the igloo's courses.
        static Face dome(float rx, float ry, float floor);

        // Whether `p` lies inside the face shrunk by `margin` on every side.
        bool contains(platform::Vec2 p, float margin) const;
        // Where the line through `p` along `direction` (unit length) runs inside the face shrunk by
        // `margin`: the first and last distance along it from `p`; nothing when it misses.
        std::optional<std::pair<float, float>> chord(platform::Vec2 p, platform::Vec2 direction,
                                                     float margin) const;
        // The smallest axis-aligned box around the face.
        platform::Rect2 bounds() const;
    };

    // Glass: facets; stone: speckles; metal: rivets; every other id (wood): grain.
    static Kind kind_of(std::string_view material_id);

    // Draws the pattern of `material` over `face`, every mark at least MARGIN inside it.
    static void paint(platform::Canvas& canvas, const Face& face, const BlockMaterialDefinition& material);
};

}  // namespace khv::game
