#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/pod_vector.h"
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
//
// The still part: when the first triangles of a frame are the very ones of the frame before (a round's
// backdrop behind the moving cat and clouds), the renderer draws them once into a texture of the output's
// size and from then on shows that texture with one copy, drawing only the triangles after them. A
// graphics card that is in fact the processor (a browser's SwiftShader) then fills and sets up far less
// each frame. The picture is the same as drawing everything.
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
    // Triangles the last render showed from the kept picture of the still part instead of drawing them.
    size_t kept_triangles() const { return _kept_drawn; }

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
    // Draws the mesh's indices [from, to), batch by batch.
    void draw_range(const Mesh& mesh, size_t from, size_t to);
    // How many of the mesh's first indices draw exactly what the last frame's did (whole triangles).
    size_t same_prefix(const Mesh& mesh) const;
    // Keeps the mesh's first `indices` drawn in the still-part texture; false when it cannot.
    bool keep_still_part(const Mesh& mesh, size_t indices, Color clear);
    void remember(const Mesh& mesh);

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

    // The still part: the texture, how many first indices it shows, with which clear colour; the last
    // frame's mesh to compare the next with, and how many first indices stayed the same last time.
    SDL_Texture* _still = nullptr;
    int _still_w = 0, _still_h = 0;
    size_t _still_indices = 0;
    uint32_t _still_clear = 0;
    PodVector<Vertex> _last_vertices;
    PodVector<uint16_t> _last_indices;
    std::vector<MeshBatch> _last_batches;
    std::vector<std::pair<uint64_t, uint64_t>> _last_textures;  // per batch: texture id, rewrite version
    size_t _last_same = 0;
    size_t _kept_drawn = 0;
};

}  // namespace khv::platform
