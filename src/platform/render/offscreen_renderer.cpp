#include "platform/render/offscreen_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/render/png_writer.h"

namespace khv::platform {

namespace {
SDL_Surface* make_surface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
}
}  // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : OffscreenRenderer(make_surface(width, height), std::max(1, width), std::max(1, height)) {}

OffscreenRenderer::OffscreenRenderer(SDL_Surface* surface, int width, int height)
    : SdlRenderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr), _surface(surface), _width(width),
      _height(height) {}

OffscreenRenderer::~OffscreenRenderer() {
    // The software renderer draws into the surface: it goes first.
    release();
    if (_surface) SDL_FreeSurface(_surface);
}

std::vector<uint32_t> OffscreenRenderer::pixels() const {
    std::vector<uint32_t> out(static_cast<size_t>(_width) * _height, 0u);
    if (_surface == nullptr) return out;
    SDL_LockSurface(_surface);
    for (int y = 0; y < _height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * _width,
                    static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch,
                    static_cast<size_t>(_width) * 4);
    SDL_UnlockSurface(_surface);
    return out;
}

uint32_t OffscreenRenderer::pixel(int x, int y) const {
    if (_surface == nullptr || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    uint32_t v = 0;
    SDL_LockSurface(_surface);
    std::memcpy(&v, static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(y) * _surface->pitch + 4 * x, 4);
    SDL_UnlockSurface(_surface);
    return v;
}

bool OffscreenRenderer::save_png(const std::string& path) const {
    const std::vector<uint32_t> px = pixels();
    return write_png(path, _width, _height, px.data());
}

}  // namespace khv::platform
