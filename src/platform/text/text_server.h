#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/text/text_shaper.h"
#include "platform/text/text_style.h"

namespace khv::platform {

class Canvas;
class FontLibrary;

// Text for everyone who draws: layouts (cached, least recently used dropped first, keyed by text,
// style and language), measurement, and drawing on a canvas through the glyph atlas. Main thread only.
class TextServer {
public:
    static constexpr std::size_t DEFAULT_CACHE_CAPACITY = 2048;

    static TextServer& singleton();

    // Checks that every font file is there and the interface face opens; call once at start. False
    // with the missing files named in `error` (the program should stop with that message).
    bool load_fonts(std::string* error);

    // The layout of `text` in `style` (cached). Never null.
    std::shared_ptr<const TextLayout> layout(std::string_view text, const TextStyle& style);
    // The size of the laid-out text: its widest line by its lines' height, in drawing-frame pixels.
    Vec2 measure(std::string_view text, const TextStyle& style) { return layout(text, style)->size; }

    // Draws a layout with its top-left corner at `position` in the canvas's drawing frame. Glyphs are
    // rendered at the canvas's current scale to the screen, so text stays crisp when the HUD or a
    // camera scales it; unrotated text is snapped to whole screen pixels.
    void draw(Canvas& canvas, const TextLayout& layout, Vec2 position, Color color);
    // layout() then draw().
    void draw_string(Canvas& canvas, Vec2 position, std::string_view text, const TextStyle& style,
                     Color color);

    // Drops every cached layout and rendered glyph.
    void clear_caches();
    void set_cache_capacity(std::size_t capacity);
    std::size_t cached_layouts() const { return _lru.size(); }
    uint64_t layout_misses() const { return _misses; }
    GlyphAtlas& atlas() { return _atlas; }
    FontLibrary& fonts() { return _fonts; }

private:
    TextServer();

    FontLibrary& _fonts;
    TextShaper _shaper;
    GlyphAtlas _atlas;
    struct Cached {
        std::string key;
        std::shared_ptr<const TextLayout> layout;
    };
    std::list<Cached> _lru;  // most recent first
    std::unordered_map<std::string_view, std::list<Cached>::iterator> _index;
    std::size_t _capacity = DEFAULT_CACHE_CAPACITY;
    uint64_t _misses = 0;
    std::string _key_buffer;
};

// TextServer::singleton().draw_string(...): `position` is the top-left corner of the text's box.
void draw_string(Canvas& canvas, Vec2 position, std::string_view text, const TextStyle& style, Color color);

}  // namespace khv::platform
