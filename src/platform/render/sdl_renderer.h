#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/render/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace khv::platform {

class Texture;

// Draws meshes with SDL_RenderGeometry on any SDL renderer (a window's accelerated one, or the
// software renderer of an offscreen surface). Textures are uploaded on first use and re-uploaded
// when their version changes; ones unused for a while are released.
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
};

}  // namespace khv::platform
