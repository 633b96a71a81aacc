#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/rect2.h"

namespace khv::platform {

class FontFace;
class Texture;

// Rendered glyphs packed into textures (pages of PAGE_SIZE x PAGE_SIZE, white with the coverage in
// alpha, so a quad's colour tints them). A glyph is rendered once per face, glyph and pixel size; after
// that drawing it costs one quad. Pages fill in shelves; when MAX_PAGES are full every page is let go
// and filling starts again (draw lists that still use an old page keep it alive). Main thread only.
class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;
    static constexpr int MAX_PAGES = 8;
    // Glyphs are never rendered larger than this many pixels per em; larger text is scaled up.
    static constexpr float MAX_PIXEL_SIZE = 256.0f;

    struct Entry {
        std::shared_ptr<Texture> page;  // null for a blank glyph (a space)
        Rect2 uv;                       // normalised
        float left = 0, top = 0;        // offset of the bitmap's top-left from the pen, pixels, y up
        float width = 0, height = 0;    // pixels
    };

    // Pens are placed to a SUBPIXELS-th of a pixel across: each phase has a bitmap of its own, rendered
    // that far right of the whole pixel, so glyphs keep their spacing at small sizes and stay sharp.
    static constexpr int SUBPIXELS = 4;

    // The glyph at `pixel_size` (already quantised by the caller) and horizontal phase (0 to
    // SUBPIXELS - 1), rendering it on a miss. Null when the glyph cannot be rendered.
    const Entry* get(const FontFace& face, uint32_t glyph, float pixel_size, int phase = 0);
    // The pixel size glyphs are actually rendered at for a wanted size: steps of 1/2 px up to 24 px,
    // whole pixels up to 64, then about 3% steps, capped at MAX_PIXEL_SIZE.
    static float quantize(float pixel_size);

    void clear();
    // Bumped by every clear: entries remembered from before are gone.
    uint64_t generation() const { return _generation; }
    std::size_t glyph_count() const { return _entries.size(); }
    std::size_t page_count() const { return _pages.size(); }
    // Renders done since the atlas was made (misses), for tests and benchmarks.
    uint64_t renders() const { return _renders; }

private:
    struct Key {
        uint32_t face;
        uint32_t glyph;
        uint32_t size_q;  // pixel size * 4, times SUBPIXELS, plus the phase
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return (static_cast<std::size_t>(k.face) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<std::size_t>(k.glyph) << 20) ^ k.size_q;
        }
    };
    bool place(int width, int height, int& x, int& y);
    std::shared_ptr<Texture> new_page();
    // White at no coverage: a glyph's texels are white at its coverage.
    static constexpr uint32_t PADDING = 0x00FFFFFFu;

    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::vector<std::shared_ptr<Texture>> _pages;
    int _shelf_x = 0, _shelf_y = 0, _shelf_height = 0;
    uint64_t _renders = 0;
    uint64_t _generation = 1;
};

}  // namespace khv::platform
