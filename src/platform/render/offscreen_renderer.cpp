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

OffscreenRenderer::~OffscreenRenderer() {
    if (!_thread.joinable()) return;
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

Vec2 OffscreenRenderer::output_size() const {
    return {static_cast<float>(_raster.width()), static_cast<float>(_raster.height())};
}

void OffscreenRenderer::render(const Mesh& mesh, Color clear) {
    finish();
    const auto start = std::chrono::steady_clock::now();
    _raster.render(mesh, clear.to_rgba8());
    const double ms = milliseconds_since(start);
    std::lock_guard lock(_mutex);
    _last_render_ms = ms;
}

void OffscreenRenderer::submit(Mesh& mesh, Color clear) {
    finish();
    std::swap(_submitted, mesh);
    _submitted_clear = clear.to_rgba8();
    if (!_thread.joinable()) _thread = std::thread([this] { draw_submitted(); });
    RenderFence::begin();
    {
        std::lock_guard lock(_mutex);
        _pending = true;
    }
    _wake.notify_one();
}

void OffscreenRenderer::draw_submitted() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || _pending; });
        if (!_pending) return;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        _raster.render(_submitted, _submitted_clear);
        const double ms = milliseconds_since(start);
        lock.lock();
        _last_render_ms = ms;
        _pending = false;
        RenderFence::end();
        _drawn.notify_all();
    }
}

void OffscreenRenderer::finish() const {
    std::unique_lock lock(_mutex);
    _drawn.wait(lock, [this] { return !_pending; });
}

double OffscreenRenderer::last_render_ms() const {
    std::lock_guard lock(_mutex);
    return _last_render_ms;
}

int OffscreenRenderer::draw_calls() const {
    finish();
    return _raster.draw_calls();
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
    return std::vector<uint32_t>(_raster.pixels(), _raster.pixels() + count);
}

bool OffscreenRenderer::save_png(const std::string& path) const {
    finish();
    if (!is_valid()) return false;
    return write_png(path, width(), height(), _raster.pixels());
}

}  // namespace khv::platform
