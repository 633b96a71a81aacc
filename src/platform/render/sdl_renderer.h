#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace khv::platform {

class SoftwareRasterizer;
class Texture;

// Draws meshes with SDL_RenderGeometry on any SDL renderer (a window's accelerated one, or the
// software renderer of an offscreen surface). Textures are uploaded on first use and re-uploaded
// when their version changes; ones unused for a while are released. When a window gets only SDL's
// software renderer, frames are drawn by the engine's own rasterizer instead and shown through one
// streaming texture.
class SdlRenderer : public Renderer {
public:
    // For a window: creates an accelerated renderer (software if none), with vsync when `vsync`.
    // Fails (is_valid false) when SDL cannot make one.
    SdlRenderer(SDL_Window* window, bool vsync);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    bool is_valid() const { return _renderer != nullptr; }
    Vec2 output_size() const override;
    void render(const Mesh& mesh, Color clear) override;
    void present() override;
    int draw_calls() const override { return _draw_calls; }

protected:
    // Takes ownership of an existing renderer.
    explicit SdlRenderer(SDL_Renderer* renderer);
    SDL_Renderer* sdl() const { return _renderer; }
    // Destroys the textures and the renderer now (before what the renderer draws into goes away).
    void release();

private:
    SDL_Texture* texture_for(const Texture& texture);
    // Draws the frame with the engine's rasterizer; false when the streaming texture cannot be made.
    bool render_rasterized(const Mesh& mesh, Color clear);

    struct Cached {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t last_frame = 0;
    };
    SDL_Renderer* _renderer = nullptr;
    std::unordered_map<uint64_t, Cached> _textures;
    uint64_t _frame = 0;
    int _draw_calls = 0;
    bool _software = false;
    std::unique_ptr<SoftwareRasterizer> _raster;
    SDL_Texture* _stream = nullptr;
};

}  // namespace khv::platform
