#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/sdl_renderer.h"

struct SDL_Surface;

namespace khv::platform {

// Renders into a picture in memory with SDL's software renderer: needs no display at all (tests,
// screenshots, CI).
class OffscreenRenderer : public SdlRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;

    int width() const { return _width; }
    int height() const { return _height; }
    // The last rendered picture, RGBA packed as Color::to_rgba8, rows top to bottom.
    std::vector<uint32_t> pixels() const;
    uint32_t pixel(int x, int y) const;
    // Writes the picture as a PNG file; false when it cannot be written.
    bool save_png(const std::string& path) const;

private:
    OffscreenRenderer(SDL_Surface* surface, int width, int height);

    SDL_Surface* _surface = nullptr;
    int _width;
    int _height;
};

}  // namespace khv::platform
