#include "platform/render/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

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
// The fewest triangles worth keeping as a still part: fewer cost less to draw than the copy.
constexpr size_t MIN_STILL_TRIANGLES = 2000;

// The first index where two index runs differ, at most `n`.
size_t first_difference(const uint16_t* a, const uint16_t* b, size_t n) {
    constexpr size_t CHUNK = 1024;
    size_t i = 0;
    while (i + CHUNK <= n && std::memcmp(a + i, b + i, CHUNK * sizeof(uint16_t)) == 0) i += CHUNK;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The first vertex where two vertex runs differ, at most `n`.
size_t first_difference(const Vertex* a, const Vertex* b, size_t n) {
    constexpr size_t CHUNK = 256;
    size_t i = 0;
    while (i + CHUNK <= n && std::memcmp(a + i, b + i, CHUNK * sizeof(Vertex)) == 0) i += CHUNK;
    while (i < n && std::memcmp(a + i, b + i, sizeof(Vertex)) == 0) ++i;
    return i;
}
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
    if (_still) SDL_DestroyTexture(_still);
    _still = nullptr;
    _still_indices = 0;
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
        c.version = 0;  // nothing uploaded into this one yet
    }
    SDL_SetTextureScaleMode(c.texture, texture.filter() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // A glyph atlas that only filled in a few glyphs sends just their rectangle, not the whole page.
    const std::optional<Rect2> changed = c.version != 0 ? texture.changed_since(c.version) : std::nullopt;
    if (changed) {
        const int x0 = std::clamp(static_cast<int>(std::floor(changed->left())), 0, texture.width());
        const int y0 = std::clamp(static_cast<int>(std::floor(changed->top())), 0, texture.height());
        const int x1 = std::clamp(static_cast<int>(std::ceil(changed->right())), 0, texture.width());
        const int y1 = std::clamp(static_cast<int>(std::ceil(changed->bottom())), 0, texture.height());
        if (x1 > x0 && y1 > y0) {
            const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
            SDL_UpdateTexture(c.texture, &rect,
                              texture.pixels() + static_cast<size_t>(y0) * texture.width() + x0,
                              texture.width() * 4);
        }
    } else {
        SDL_UpdateTexture(c.texture, nullptr, texture.pixels(), texture.width() * 4);
    }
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

void SdlRenderer::draw_range(const Mesh& mesh, size_t from, size_t to) {
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const MeshBatch& batch = mesh.batches[b];
        const size_t start = std::max<size_t>(batch.index_start, from);
        const size_t end = std::min<size_t>(batch.index_start + batch.index_count, to);
        if (end <= start) continue;
        SDL_Texture* tex = batch.texture ? texture_for(*batch.texture) : nullptr;
        if (batch.texture != nullptr && tex == nullptr) continue;
        const Vertex* v = mesh.vertices.data() + batch.vertex_start;
        constexpr int stride = sizeof(Vertex);
        SDL_RenderGeometryRaw(_renderer, tex, &v->position.x, stride,
                              reinterpret_cast<const SDL_Color*>(&v->color), stride, &v->uv.x, stride,
                              static_cast<int>(mesh.batch_vertex_count(b)), mesh.indices.data() + start,
                              static_cast<int>(end - start), 2);
        ++_draw_calls;
    }
}

size_t SdlRenderer::same_prefix(const Mesh& mesh) const {
    // Batches must start where they started and draw with the same textures (textures whose pictures
    // changed are not the same either).
    size_t limit = std::min(mesh.indices.size(), _last_indices.size());
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const MeshBatch& now = mesh.batches[b];
        if (now.index_start >= limit) break;
        // A texture counts as the same while nothing it held was rewritten (an atlas that only filled
        // in new glyphs still draws the old ones as before).
        const bool same =
            b < _last_batches.size() && _last_batches[b].texture == now.texture &&
            _last_batches[b].vertex_start == now.vertex_start &&
            _last_batches[b].index_start == now.index_start &&
            (now.texture == nullptr || (_last_textures[b].first == now.texture->id() &&
                                        _last_textures[b].second == now.texture->rewrite_version()));
        if (!same) {
            limit = now.index_start;
            break;
        }
        if (b + 1 < _last_batches.size() && b + 1 < mesh.batches.size() &&
            _last_batches[b + 1].index_start != mesh.batches[b + 1].index_start)
            limit = std::min<size_t>(
                limit, std::min(_last_batches[b + 1].index_start, mesh.batches[b + 1].index_start));
    }
    limit = first_difference(mesh.indices.data(), _last_indices.data(), limit);
    const size_t vertices = first_difference(mesh.vertices.data(), _last_vertices.data(),
                                             std::min(mesh.vertices.size(), _last_vertices.size()));
    // The prefix ends at the first index that names a vertex past the first changed one.
    size_t same = 0;
    for (size_t b = 0; b < mesh.batches.size() && same < limit; ++b) {
        const MeshBatch& batch = mesh.batches[b];
        const size_t end = std::min<size_t>(batch.index_start + batch.index_count, limit);
        size_t i = batch.index_start;
        while (i < end && batch.vertex_start + mesh.indices[i] < vertices) ++i;
        same = i;
        if (i < end) break;
    }
    return same - same % 3;
}

bool SdlRenderer::keep_still_part(const Mesh& mesh, size_t indices, Color clear) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (_still != nullptr && (_still_w != w || _still_h != h)) {
        SDL_DestroyTexture(_still);
        _still = nullptr;
    }
    if (_still == nullptr) {
        _still = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (_still == nullptr) return false;
        // Copied pixel for pixel over the whole output: no filtering and no blending.
        SDL_SetTextureScaleMode(_still, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(_still, SDL_BLENDMODE_NONE);
        _still_w = w;
        _still_h = h;
    }
    if (SDL_SetRenderTarget(_renderer, _still) != 0) return false;
    const uint32_t c = clear.to_rgba8();
    SDL_SetRenderDrawColor(_renderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF);
    SDL_RenderClear(_renderer);
    draw_range(mesh, 0, indices);
    SDL_SetRenderTarget(_renderer, nullptr);
    _still_indices = indices;
    _still_clear = c;
    return true;
}

void SdlRenderer::remember(const Mesh& mesh) {
    _last_vertices = mesh.vertices;
    _last_indices = mesh.indices;
    _last_batches = mesh.batches;
    _last_textures.resize(mesh.batches.size());
    for (size_t b = 0; b < mesh.batches.size(); ++b) {
        const Texture* t = mesh.batches[b].texture;
        _last_textures[b] =
            t != nullptr ? std::pair{t->id(), t->rewrite_version()} : std::pair<uint64_t, uint64_t>{};
    }
}

void SdlRenderer::render(const Mesh& mesh, Color clear) {
    _draw_calls = 0;
    _kept_drawn = 0;
    if (_renderer == nullptr) return;
    ++_frame;
    // SDL's own software renderer is far slower than ours; a failure falls back to it.
    if (_software && render_rasterized(mesh, clear)) return;
    _software = false;

    // The still part is kept once the same first triangles came twice in a row, and drawn again when
    // they changed or when more of the frame has come to rest.
    const size_t same = same_prefix(mesh);
    const uint32_t c = clear.to_rgba8();
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(_renderer, &out_w, &out_h);
    // A resized output (the same mesh on a window of another size) needs the still part drawn again.
    const bool kept_valid = _still != nullptr && _still_indices > 0 && same >= _still_indices &&
                            c == _still_clear && out_w == _still_w && out_h == _still_h;
    const bool worth = same >= 3 * MIN_STILL_TRIANGLES && _last_same >= same;
    if (!kept_valid) _still_indices = 0;
    if (worth && (!kept_valid || same >= _still_indices + 3 * MIN_STILL_TRIANGLES) &&
        SDL_RenderTargetSupported(_renderer) && !keep_still_part(mesh, same, clear))
        _still_indices = 0;
    _last_same = same;

    size_t from = 0;
    if (_still_indices > 0) {
        SDL_RenderCopy(_renderer, _still, nullptr, nullptr);
        ++_draw_calls;
        from = _still_indices;
        _kept_drawn = _still_indices / 3;
    } else {
        SDL_SetRenderDrawColor(_renderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, (c >> 24) & 0xFF);
        SDL_RenderClear(_renderer);
    }
    draw_range(mesh, from, mesh.indices.size());
    remember(mesh);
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
