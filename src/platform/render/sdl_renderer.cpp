#include "platform/render/sdl_renderer.h"

#include <cstddef>

#include <SDL.h>

#include "platform/render/software_rasterizer.h"
#include "platform/render/texture.h"
#include "platform/render/thread_pool.h"

namespace khv::platform {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {
// Frames a texture may go unused before it is released.
constexpr uint64_t TEXTURE_IDLE_FRAMES = 600;
}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, bool vsync) {
    const Uint32 flags =
        SDL_RENDERER_ACCELERATED | (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    _renderer = SDL_CreateRenderer(window, -1, flags);
    if (_renderer == nullptr) _renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (_renderer != nullptr) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    _software = _renderer != nullptr && SDL_GetRendererInfo(_renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {
    if (_renderer != nullptr) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() { release(); }

void SdlRenderer::release() {
    if (_stream) SDL_DestroyTexture(_stream);
    _stream = nullptr;
    _raster.reset();
    for (auto& [id, cached] : _textures)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    _textures.clear();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
}

Vec2 SdlRenderer::output_size() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Texture* SdlRenderer::texture_for(const Texture& texture) {
    Cached& c = _textures[texture.id()];
    c.last_frame = _frame;
    if (c.texture != nullptr && c.version == texture.version()) return c.texture;
    if (c.texture != nullptr && (c.width != texture.width() || c.height != texture.height())) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (c.texture == nullptr) {
        c.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      texture.width(), texture.height());
        if (c.texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        c.width = texture.width();
        c.height = texture.height();
    }
    SDL_SetTextureScaleMode(c.texture, texture.filter() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_UpdateTexture(c.texture, nullptr, texture.pixels(), texture.width() * 4);
    c.version = texture.version();
    return c.texture;
}

bool SdlRenderer::render_rasterized(const Mesh& mesh, Color clear) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (_raster == nullptr || _raster->width() != w || _raster->height() != h) {
        if (_stream) SDL_DestroyTexture(_stream);
        _raster = std::make_unique<SoftwareRasterizer>(w, h);
        // The window draws its frames one after another, after the mesh is built: the shared pool that
        // built it is free by then.
        _raster->use_pool(&ThreadPool::shared());
        _stream = _raster->is_valid() ? SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                                          SDL_TEXTUREACCESS_STREAMING, w, h)
                                      : nullptr;
        if (_stream == nullptr) {
            _raster.reset();
            return false;
        }
        SDL_SetTextureBlendMode(_stream, SDL_BLENDMODE_NONE);
    }
    _raster->render(mesh, clear.to_rgba8());
    if (SDL_UpdateTexture(_stream, nullptr, _raster->pixels(), w * 4) != 0) return false;
    SDL_RenderCopy(_renderer, _stream, nullptr, nullptr);
    _draw_calls = _raster->draw_calls();
    return true;
}

void SdlRenderer::render(const Mesh& mesh, Color clear) {
    _draw_calls = 0;
    if (_renderer == nullptr) return;
    ++_frame;
    // SDL's own software renderer is far slower than ours; a failure falls back to it.
    if (_software && render_rasterized(mesh, clear)) return;
    _software = false;
    const uint32_t c = clear.to_rgba8();
    SDL_SetRenderDrawColor(_renderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF);
    SDL_RenderClear(_renderer);
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const MeshBatch& batch = mesh.batches[b];
        if (batch.index_count == 0) continue;
        SDL_Texture* tex = batch.texture ? texture_for(*batch.texture) : nullptr;
        if (batch.texture != nullptr && tex == nullptr) continue;
        const Vertex* v = mesh.vertices.data() + batch.vertex_start;
        constexpr int stride = sizeof(Vertex);
        SDL_RenderGeometryRaw(
            _renderer, tex, &v->position.x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
            &v->uv.x, stride, static_cast<int>(mesh.batch_vertex_count(b)),
            mesh.indices.data() + batch.index_start, static_cast<int>(batch.index_count), 2);
        ++_draw_calls;
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.last_frame > TEXTURE_IDLE_FRAMES) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::present() {
    if (_renderer) SDL_RenderPresent(_renderer);
}

}  // namespace khv::platform
