#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"
#include "platform/text/font_face.h"

namespace khv::platform {

float GlyphAtlas::quantize(float pixel_size) {
    const float s = std::clamp(pixel_size, 1.0f, MAX_PIXEL_SIZE);
    if (s <= 24.0f) return std::round(s * 2.0f) / 2.0f;
    if (s <= 64.0f) return std::round(s);
    // About 3% steps: sizes 64 * 1.03^k, rounded to whole pixels.
    const float k = std::round(std::log(s / 64.0f) / std::log(1.03f));
    return std::min(MAX_PIXEL_SIZE, std::round(64.0f * std::pow(1.03f, k)));
}

void GlyphAtlas::clear() {
    _entries.clear();
    _pages.clear();
    ++_generation;
    _shelf_x = _shelf_y = _shelf_height = 0;
}

// A new page holds the padding colour everywhere, so that a glyph added later changes no texel that
// the glyphs already drawn from the page can sample (their own and the one around them).
std::shared_ptr<Texture> GlyphAtlas::new_page() {
    auto page = Texture::create(PAGE_SIZE, PAGE_SIZE);
    std::fill_n(page->pixels(), static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, PADDING);
    page->mark_changed();
    return page;
}

bool GlyphAtlas::place(int width, int height, int& x, int& y) {
    if (width > PAGE_SIZE || height > PAGE_SIZE) return false;
    if (_pages.empty()) {
        _pages.push_back(new_page());
        _shelf_x = _shelf_y = _shelf_height = 0;
    }
    if (_shelf_x + width > PAGE_SIZE) {
        _shelf_y += _shelf_height;
        _shelf_x = 0;
        _shelf_height = 0;
    }
    if (_shelf_y + height > PAGE_SIZE) {
        if (static_cast<int>(_pages.size()) >= MAX_PAGES) clear();
        _pages.push_back(new_page());
        _shelf_x = _shelf_y = _shelf_height = 0;
    }
    x = _shelf_x;
    y = _shelf_y;
    _shelf_x += width;
    _shelf_height = std::max(_shelf_height, height);
    return true;
}

const GlyphAtlas::Entry* GlyphAtlas::get(const FontFace& face, uint32_t glyph, float pixel_size, int phase) {
    phase = std::clamp(phase, 0, SUBPIXELS - 1);
    const Key key{
        face.id(), glyph,
        static_cast<uint32_t>(std::lround(pixel_size * 4.0f)) * SUBPIXELS + static_cast<uint32_t>(phase)};
    if (auto it = _entries.find(key); it != _entries.end()) return &it->second;

    auto bitmap = face.render(glyph, pixel_size, phase * 64 / SUBPIXELS);
    ++_renders;
    if (!bitmap) return nullptr;
    Entry entry;
    entry.left = static_cast<float>(bitmap->left);
    entry.top = static_cast<float>(bitmap->top);
    if (bitmap->width > 0 && bitmap->height > 0) {
        // One transparent pixel around each glyph keeps linear filtering from bleeding neighbours in.
        constexpr int PAD = 1;
        int x = 0, y = 0;
        if (!place(bitmap->width + 2 * PAD, bitmap->height + 2 * PAD, x, y)) return nullptr;
        const auto& page = _pages.back();
        for (int row = 0; row < bitmap->height; ++row) {
            for (int col = 0; col < bitmap->width; ++col) {
                const uint32_t a = bitmap->alpha[static_cast<size_t>(row) * bitmap->width + col];
                page->set_pixel(x + PAD + col, y + PAD + row, PADDING | (a << 24));
            }
        }
        // Only free space was written, a padding texel away from every glyph placed before.
        page->mark_grown(Rect2{static_cast<float>(x + PAD), static_cast<float>(y + PAD),
                               static_cast<float>(bitmap->width), static_cast<float>(bitmap->height)});
        entry.page = page;
        // The quad covers the padding too, so edges fade out inside the texture.
        entry.uv = page->uv_of(Rect2{static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(bitmap->width + 2 * PAD),
                                     static_cast<float>(bitmap->height + 2 * PAD)});
        entry.left -= PAD;
        entry.top += PAD;
        entry.width = static_cast<float>(bitmap->width + 2 * PAD);
        entry.height = static_cast<float>(bitmap->height + 2 * PAD);
    }
    return &_entries.emplace(key, std::move(entry)).first->second;
}

}  // namespace khv::platform
