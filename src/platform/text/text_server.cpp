/*
 * Turns text and a style into cached layouts, and draws layouts as textured quads grouped by glyph
 * atlas page. A layout request builds a byte key, looks it up in a hash index over a recency list,
 * and shapes the text only on a miss. Drawing picks a pixel size from the canvas transform and
 * finds each glyph's atlas place through a cache stored in the layout itself. The index views key
 * strings owned by the list, so entries must leave the index before their list node goes.
 */
#include "platform/text/text_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/texture.h"
#include "platform/text/font_library.h"
#include "platform/text/translation_server.h"

namespace khv::platform {

TextServer::TextServer() : _fonts(FontLibrary::singleton()), _shaper(_fonts) {}

TextServer& TextServer::singleton() {
    // Never deleted, so no destructor runs at program exit.
    static TextServer* server = new TextServer();
    return *server;
}

bool TextServer::load_fonts(std::string* error) { return _fonts.check(error); }

std::shared_ptr<const TextLayout> TextServer::layout(std::string_view text, const TextStyle& style) {
    const TranslationServer& tr = TranslationServer::singleton();
    // The key: every field that changes the result, then the text.
    _key_buffer.clear();
    // Raw bytes of fixed-size fields need no separators between them.
    auto put = [&](const void* data, std::size_t n) {
        _key_buffer.append(static_cast<const char*>(data), n);
    };
    put(&style.size, sizeof style.size);
    put(&style.weight, sizeof style.weight);
    put(&style.direction, sizeof style.direction);
    put(&style.align, sizeof style.align);
    put(&style.max_width, sizeof style.max_width);
    put(&style.wrap, sizeof style.wrap);
    put(&style.max_lines, sizeof style.max_lines);
    put(&style.ellipsis, sizeof style.ellipsis);
    put(&style.line_spacing, sizeof style.line_spacing);
    const std::string& language = style.language.empty() ? tr.locale() : style.language;
    // A language named in the style settles the locale direction by itself, so the interface's
    // direction counts only when none is named.
    const char rtl = static_cast<char>(style.language.empty() && tr.is_layout_rtl());
    _key_buffer.push_back(rtl);
    _key_buffer.append(language);
    // The terminator keeps language and text apart: without it, "en" with "abc" and "ena" with
    // "bc" would share a key.
    _key_buffer.push_back('\0');
    _key_buffer.append(text);

    if (auto it = _index.find(_key_buffer); it != _index.end()) {
        // Splicing relinks the node without moving it, so the iterator and key view held in the
        // index stay valid.
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->layout;
    }
    ++_misses;
    auto made = std::make_shared<const TextLayout>(_shaper.layout(text, style));
    _lru.push_front(Cached{_key_buffer, made});
    // The view must be of the node's own string, since the next call overwrites _key_buffer.
    _index.emplace(_lru.front().key, _lru.begin());
    while (_lru.size() > _capacity) {
        _index.erase(_lru.back().key);
        _lru.pop_back();
    }
    return made;
}

void TextServer::draw(Canvas& canvas, const TextLayout& layout, Vec2 position, Color color) {
    // The size check also protects the division by font_size below.
    if (layout.glyphs.empty() || layout.font_size <= 0.0f) return;
    const Transform2D to_screen = canvas.screen_transform();
    const float scale = std::max(to_screen.max_scale(), 1e-3f);
    const float pixel_size = GlyphAtlas::quantize(layout.font_size * scale);
    const float k = pixel_size / layout.font_size;  // rendered pixels per drawing unit
    // Unrotated, unflipped text sits on whole screen pixels down and on quarter pixels across, each
    // quarter with a bitmap of its own: edges stay sharp and words keep their spacing at small sizes.
    const bool axis_aligned = std::abs(to_screen.x_axis.y) < 1e-4f && std::abs(to_screen.y_axis.x) < 1e-4f &&
                              to_screen.x_axis.x > 0.0f && to_screen.y_axis.y > 0.0f;
    const Transform2D from_screen = to_screen.affine_inverse();

    // The atlas places of the glyphs at this pixel size, found once per layout and size.
    TextLayout::DrawCache& cache = layout.draw_cache;
    using Cache = TextLayout::DrawCache;
    static_assert(Cache::PHASES == GlyphAtlas::SUBPIXELS);
    // Puts the glyph's atlas place for `phase` into `place`; false for a glyph with nothing to draw.
    const auto look_up = [&](const Cache::Item& item, int phase, Cache::Place& place) {
        const GlyphAtlas::Entry* entry = _atlas.get(*item.face, item.glyph, pixel_size, phase);
        if (!entry || !entry->page) return false;
        uint32_t page = 0;
        while (page < cache.pages.size() && cache.pages[page] != entry->page) ++page;
        if (page == cache.pages.size()) cache.pages.push_back(entry->page);
        // The entry's top is measured upwards from the baseline, so it is negated for y down: a
        // top of 12 puts the bitmap's upper edge at -12.
        place = {static_cast<int32_t>(page), Rect2{entry->left, -entry->top, entry->width, entry->height},
                 entry->uv};
        return true;
    };
    // One pixel size is kept per layout, so drawing it alternately at two sizes rebuilds the
    // places each time.
    if (cache.pixel_size != pixel_size || cache.atlas_generation != _atlas.generation()) {
        cache.pages.clear();
        cache.items.clear();
        cache.items.reserve(layout.glyphs.size());
        for (const TextLayout::Glyph& g : layout.glyphs) {
            if (!g.face) continue;
            Cache::Item item;
            item.face = g.face;
            item.glyph = g.glyph;
            item.origin = g.origin;
            // Phase 0 is required of each kept item because it is the fallback when another phase
            // has nothing to draw.
            if (look_up(item, 0, item.places[0])) cache.items.push_back(item);
        }
        // Should rendering fill the atlas and start it afresh midway, the pages let go of stay alive here,
        // so the places found before stay right.
        cache.pixel_size = pixel_size;
        // Read after the loop, because the lookups themselves may change the generation.
        cache.atlas_generation = _atlas.generation();
    }

    // Kept between calls to reuse their storage; batch_count tells how many have been cleared for
    // this draw.
    thread_local std::vector<std::vector<TexturedQuad>> batches;
    const float inv_k = 1.0f / k;
    // Places looked up for new phases may add pages: the batches are sized as the pages grow.
    std::size_t batch_count = 0;
    const auto batch = [&](std::size_t page) -> std::vector<TexturedQuad>& {
        while (batch_count <= page) {
            if (batches.size() <= batch_count) batches.emplace_back();
            batches[batch_count++].clear();
        }
        return batches[page];
    };
    for (Cache::Item& item : cache.items) {
        Vec2 pen = position + item.origin;
        int phase = 0;
        if (axis_aligned) {
            const Vec2 s = to_screen.xform(pen);
            // Rounds to the nearest quarter pixel, then splits off the whole pixel. For x = 10.3,
            // quarters is 41, whole 10 and phase 1; 10.9 gives 44, so pixel 11 and phase 0. Floor
            // keeps the phase non-negative left of zero: -0.3 gives -1, whole -1 and phase 3.
            const float quarters = std::round(s.x * Cache::PHASES);
            const float whole = std::floor(quarters / Cache::PHASES);
            phase = std::clamp(static_cast<int>(quarters - whole * Cache::PHASES), 0, Cache::PHASES - 1);
            // Back to drawing units, with the quarter left out because the phase's bitmap already
            // holds it.
            pen = from_screen.xform(Vec2{whole, std::round(s.y)});
        }
        Cache::Place* place = &item.places[phase];
        if (place->page < 0 && !look_up(item, phase, *place)) place = &item.places[0];
        const Rect2& bitmap = place->bitmap;
        batch(static_cast<std::size_t>(place->page))
            .push_back(
                TexturedQuad{Rect2{pen.x + bitmap.position.x * inv_k, pen.y + bitmap.position.y * inv_k,
                                   bitmap.size.x * inv_k, bitmap.size.y * inv_k},
                             place->uv, color});
    }
    // Pages that got no quads still need a cleared batch, or the loop below would read past the
    // end or draw quads left from an earlier call.
    if (!cache.pages.empty()) batch(cache.pages.size() - 1);
    for (std::size_t b = 0; b < cache.pages.size(); ++b) {
        if (!batches[b].empty()) canvas.draw_textured_quads(cache.pages[b], batches[b]);
    }
}

void TextServer::draw_string(Canvas& canvas, Vec2 position, std::string_view text, const TextStyle& style,
                             Color color) {
    const auto made = layout(text, style);
    draw(canvas, *made, position, color);
}

void TextServer::clear_caches() {
    _index.clear();
    _lru.clear();
    _atlas.clear();
}

void TextServer::set_cache_capacity(std::size_t capacity) {
    // At least one entry stays, so the loop in layout() never evicts the layout it has just added.
    _capacity = std::max<std::size_t>(capacity, 1);
    while (_lru.size() > _capacity) {
        _index.erase(_lru.back().key);
        _lru.pop_back();
    }
}

void draw_string(Canvas& canvas, Vec2 position, std::string_view text, const TextStyle& style, Color color) {
    TextServer::singleton().draw_string(canvas, position, text, style, color);
}

}  // namespace khv::platform
