#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/rect2.h"
#include "platform/render/render_fence.h"

namespace khv::platform {

// A picture in memory, RGBA with straight alpha, rows top to bottom, that the canvas can draw. The
// renderer uploads it on first use and again whenever its version changes, so a glyph atlas can grow
// or be filled in between frames. Shared: the draw lists that use a texture keep it alive. Every
// change (and the destructor) first waits for frames still being drawn on another thread, which
// may be reading the pixels (see RenderFence).
class Texture {
public:
    Texture(int width, int height);
    ~Texture() { RenderFence::wait(); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    static std::shared_ptr<Texture> create(int width, int height) {
        return std::make_shared<Texture>(width, height);
    }

    int width() const { return _width; }
    int height() const { return _height; }
    // Unique per texture, never reused (the renderer's cache key).
    uint64_t id() const { return _id; }
    // Bumped by every change; the renderer re-uploads when it differs from what it last uploaded.
    uint64_t version() const { return _version; }
    // Bumped by every change that may alter texels a picture already drawn from the texture read:
    // every change but mark_grown. A renderer that keeps a drawn picture keeps it while this stays.
    uint64_t rewrite_version() const { return _rewrite_version; }

    // Packed as Color::to_rgba8 (bytes R, G, B, A in memory).
    uint32_t* pixels() {
        RenderFence::wait();
        return _pixels.data();
    }
    const uint32_t* pixels() const { return _pixels.data(); }
    uint32_t pixel(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }
    void set_pixel(int x, int y, uint32_t rgba) {
        RenderFence::wait();
        _pixels[static_cast<size_t>(y) * _width + x] = rgba;
    }
    // Call after writing pixels, before the next frame is rendered.
    void mark_changed() {
        RenderFence::wait();
        ++_version;
        ++_rewrite_version;
    }
    // Instead of mark_changed, after writing only texels that nothing drawn so far reads: those at
    // least a texel away from every rectangle drawn from (an atlas filling its free space, whose
    // untouched texels already hold what the new ones are padded with).
    void mark_grown() {
        RenderFence::wait();
        ++_version;
    }
    // mark_grown for texels written only inside `region` (pixels): a renderer that uploaded an earlier
    // version may then upload just the regions changed since (changed_since).
    void mark_grown(const Rect2& region) {
        RenderFence::wait();
        ++_version;
        if (_grown.size() >= MAX_GROWN_REGIONS) _grown.erase(_grown.begin());
        _grown.push_back({_version, region});
    }
    // The pixels (a bounding rectangle, empty when nothing changed) that changed after `version`, when
    // every change since was a mark_grown with its region; nothing when that is not known.
    std::optional<Rect2> changed_since(uint64_t version) const {
        if (version >= _version) return Rect2{};
        // Every version after `version` must be one of the logged regions, one after another.
        uint64_t next = version + 1;
        Rect2 box;
        for (const Grown& g : _grown) {
            if (g.version < next) continue;
            if (g.version != next) return std::nullopt;
            box = next == version + 1 ? g.region : box.merged(g.region);
            ++next;
        }
        if (next != _version + 1) return std::nullopt;
        return box;
    }
    // Resizes to width x height, keeping the overlapping top-left part (new area transparent).
    void resize(int width, int height);

    // Linear filtering (default) or nearest-pixel sampling.
    bool filter() const { return _filter; }
    void set_filter(bool linear) {
        RenderFence::wait();
        _filter = linear;
        ++_version;
        ++_rewrite_version;
    }

    // The normalised texture coordinates of a pixel rectangle.
    Rect2 uv_of(const Rect2& pixel_rect) const {
        return {pixel_rect.position.x / _width, pixel_rect.position.y / _height, pixel_rect.size.x / _width,
                pixel_rect.size.y / _height};
    }

private:
    int _width;
    int _height;
    uint64_t _id;
    uint64_t _version = 1;
    uint64_t _rewrite_version = 1;
    // The regions of the latest mark_grown calls with a region, by the version each made.
    static constexpr size_t MAX_GROWN_REGIONS = 64;
    struct Grown {
        uint64_t version;
        Rect2 region;
    };
    std::vector<Grown> _grown;
    bool _filter = true;
    std::vector<uint32_t> _pixels;
};

}  // namespace khv::platform
