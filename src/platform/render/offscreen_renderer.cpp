#include "platform/render/offscreen_renderer.h"

#include "platform/render/png_writer.h"

namespace khv::platform {

OffscreenRenderer::OffscreenRenderer(int width, int height) : _raster(width, height) {}

Vec2 OffscreenRenderer::output_size() const {
    return {static_cast<float>(_raster.width()), static_cast<float>(_raster.height())};
}

void OffscreenRenderer::render(const Mesh& mesh, Color clear) { _raster.render(mesh, clear.to_rgba8()); }

std::vector<uint32_t> OffscreenRenderer::pixels() const {
    if (!is_valid()) return {};
    const size_t count = static_cast<size_t>(width()) * height();
    return std::vector<uint32_t>(_raster.pixels(), _raster.pixels() + count);
}

bool OffscreenRenderer::save_png(const std::string& path) const {
    if (!is_valid()) return false;
    return write_png(path, width(), height(), _raster.pixels());
}

}  // namespace khv::platform
