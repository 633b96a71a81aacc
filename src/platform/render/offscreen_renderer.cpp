/*
 * Draws meshes into a picture in memory, either on the calling thread or on a worker. Both use the
 * same rasterizer without a lock, so methods that draw, read pixels or change the thread count
 * call finish() first. The size and the last frame's time are read without waiting.
 */
#include "platform/render/offscreen_renderer.h"

#include <chrono>
#include <utility>

#include "platform/render/png_writer.h"
#include "platform/render/render_fence.h"

namespace khv::platform {

namespace {
double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height) : _raster(width, height) {}

// The drawing thread, if any, ends with _drawing, after the frame it draws.
OffscreenRenderer::~OffscreenRenderer() = default;

Vec2 OffscreenRenderer::output_size() const {
    return {static_cast<float>(_raster.width()), static_cast<float>(_raster.height())};
}

void OffscreenRenderer::render(const Mesh& mesh, Color clear) {
    finish();
    const auto start = std::chrono::steady_clock::now();
    _raster.render(mesh, clear.to_rgba8());
    _last_render_ms.store(milliseconds_since(start), std::memory_order_relaxed);
}

void OffscreenRenderer::submit(Mesh& mesh, Color clear) {
    finish();
    // Trades buffers instead of copying vertices. This must follow finish(), because the worker
    // reads _submitted until its frame is drawn.
    std::swap(_submitted, mesh);
    _submitted_clear = clear.to_rgba8();
    // Begun before the worker starts, so the fence already holds when submit returns; begun inside
    // the task, it would leave a gap in which a texture could change.
    RenderFence::begin();
    _drawing.start([this] {
        const auto start = std::chrono::steady_clock::now();
        _raster.render(_submitted, _submitted_clear);
        _last_render_ms.store(milliseconds_since(start), std::memory_order_relaxed);
        RenderFence::end();
    });
}

void OffscreenRenderer::finish() const { _drawing.wait(); }

// Relaxed order is enough because the number stands alone; finish() is what makes the picture
// ready to read.
double OffscreenRenderer::last_render_ms() const { return _last_render_ms.load(std::memory_order_relaxed); }

int OffscreenRenderer::draw_calls() const {
    finish();
    return _raster.draw_calls();
}

bool OffscreenRenderer::reused_retained() const {
    finish();
    return _raster.reused_retained();
}

void OffscreenRenderer::set_threads(int threads) {
    finish();
    _raster.set_threads(threads);
}

uint32_t OffscreenRenderer::pixel(int x, int y) const {
    finish();
    return _raster.pixel(x, y);
}

std::vector<uint32_t> OffscreenRenderer::pixels() const {
    finish();
    if (!is_valid()) return {};
    const size_t count = static_cast<size_t>(width()) * height();
    // Copied out, so a later frame does not change what the caller holds.
    return std::vector<uint32_t>(_raster.pixels(), _raster.pixels() + count);
}

bool OffscreenRenderer::save_png(const std::string& path) const {
    finish();
    if (!is_valid()) return false;
    return write_png(path, width(), height(), _raster.pixels());
}

}  // namespace khv::platform
