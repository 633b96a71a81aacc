#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/software_rasterizer.h"

namespace khv::platform {

// Renders into a picture in memory with the engine's own software rasterizer: needs no display at
// all (tests, screenshots, CI).
class OffscreenRenderer : public Renderer {
public:
    // A width x height picture; is_valid false when it is larger than the rasterizer allows.
    OffscreenRenderer(int width, int height);

    bool is_valid() const { return _raster.is_valid(); }
    int width() const { return _raster.width(); }
    int height() const { return _raster.height(); }
    Vec2 output_size() const override;
    void render(const Mesh& mesh, Color clear) override;
    int draw_calls() const override { return _raster.draw_calls(); }

    // Threads drawing each frame (the caller's included); the picture is the same for any count.
    int threads() const { return _raster.threads(); }
    void set_threads(int threads) { _raster.set_threads(threads); }

    // The last rendered picture, RGBA packed as Color::to_rgba8, rows top to bottom (empty when invalid).
    std::vector<uint32_t> pixels() const;
    uint32_t pixel(int x, int y) const { return _raster.pixel(x, y); }
    // Writes the picture as a PNG file; false when it cannot be written.
    bool save_png(const std::string& path) const;

private:
    SoftwareRasterizer _raster;
};

}  // namespace khv::platform
