#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class FontFace;
class Texture;

// A text set in lines, ready to draw: glyphs in visual order, positioned in pixels of the drawing
// frame with the layout's top-left corner at (0, 0) and y down. Made by TextShaper; immutable after.
class TextLayout {
public:
    struct Glyph {
        const FontFace* face = nullptr;
        uint32_t glyph = 0;
        Vec2 origin;  // the glyph's pen position on its baseline
        // Byte offset in the laid-out text of the first character the glyph shows; SIZE_MAX for the
        // ellipsis that a cut adds.
        std::size_t source = 0;
    };
    struct Line {
        std::size_t first_glyph = 0;
        std::size_t glyph_count = 0;
        float left = 0.0f;  // x of the line's left edge after alignment
        float width = 0.0f;
        float baseline = 0.0f;  // y
        float ascent = 0.0f;
        float descent = 0.0f;
        bool rtl = false;  // the paragraph's direction
    };

    float font_size = 0.0f;
    // The widest line by the lines' total height. Lines are aligned within the style's max_width when it
    // is set (so a right-aligned line may end past size.x), else within the widest line.
    Vec2 size;
    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    bool truncated = false;  // lines or characters were cut

    // The glyphs' atlas places for the last pixel size the layout was drawn at, kept by TextServer so
    // a layout drawn again costs no atlas lookups. Each glyph has a place per subpixel phase of its pen
    // (the atlas's SUBPIXELS), looked up the first time the glyph lands on that phase.
    struct DrawCache {
        static constexpr int PHASES = 4;
        float pixel_size = -1.0f;
        uint64_t atlas_generation = 0;
        std::vector<std::shared_ptr<Texture>> pages;
        struct Place {
            int32_t page = -1;  // index into pages; -1 while not looked up
            Rect2 bitmap;       // pixels relative to the pen, y down
            Rect2 uv;
        };
        struct Item {
            const FontFace* face = nullptr;
            uint32_t glyph = 0;
            Vec2 origin;  // the glyph's pen position
            Place places[PHASES];
        };
        std::vector<Item> items;
    };
    mutable DrawCache draw_cache;

    std::size_t memory_bytes() const {
        return sizeof(*this) + glyphs.capacity() * sizeof(Glyph) + lines.capacity() * sizeof(Line);
    }
};

}  // namespace khv::platform
