#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"

namespace khv::platform {

class ThreadPool;

// Turns a Mesh into pixels in memory: triangles in drawing order, blended source-over with straight
// alpha, untextured or textured (the texel times the vertex colour, nearest or bilinear as the texture
// asks). Coverage follows a top-left rule on 1/256-pixel fixed-point edges, so triangles sharing an
// edge leave no seam and blend nothing twice; colours and texture coordinates are interpolated
// linearly across the triangle and sampled at pixel centres.
//
// The picture is cut into horizontal bands drawn in parallel, each band drawing every triangle that
// reaches it in order; every pixel is worked out the same way whatever the band, so the picture is
// the same bit for bit for any number of threads.
//
// A mesh whose first triangles are retained (Mesh::retained) has the picture of them, over the clear
// colour, kept aside as it is drawn; a later mesh promising the same triangles (the same key, count,
// clear colour and versions of the textures they use) starts from that picture and draws only the
// triangles after them. Pixels are blended one triangle after another either way, so the picture is
// the same bit for bit as drawing every triangle again.
class SoftwareRasterizer {
public:
    // Largest width or height of a picture, in pixels.
    static constexpr int MAX_SIZE = 16384;
    // Rows per band.
    static constexpr int BAND_HEIGHT = 16;

    // A width x height picture (each at least 1); invalid (and drawing nothing) beyond MAX_SIZE.
    SoftwareRasterizer(int width, int height);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    bool is_valid() const { return !_pixels.empty(); }
    int width() const { return _width; }
    int height() const { return _height; }

    // Threads used by render (the caller included); 1 draws on the calling thread only.
    int threads() const;
    void set_threads(int threads);
    // Draws on `pool` (not owned; it must outlive the rasterizer) instead of threads of its own, or on its
    // own again with nullptr. A window that draws one frame after another lends it the process's shared
    // pool, so no second set of workers waits beside it.
    void use_pool(ThreadPool* pool);
    // The hardware's thread count, at most 8.
    static int default_threads();

    // Fills the picture with `clear` (packed as Color::to_rgba8) and draws the mesh's closed batches.
    // The mesh and its textures are only read, during the call.
    void render(const Mesh& mesh, uint32_t clear);
    // Batches drawn by the last render.
    int draw_calls() const { return _draw_calls; }
    // Whether the last render started from the kept picture of its retained triangles.
    bool reused_retained() const { return _reused; }

    // RGBA packed as Color::to_rgba8, rows top to bottom, width() per row.
    const uint32_t* pixels() const { return _pixels.data(); }
    uint32_t pixel(int x, int y) const;

    struct Chunk;

private:
    bool triangle_vertices(const Mesh& mesh, size_t batch, size_t triangle, size_t vertices[3]) const;
    void bin_chunk(const Mesh& mesh, Chunk& chunk, size_t first, size_t last) const;
    void draw_band(const Mesh& mesh, int band, uint32_t clear);
    // What a mesh's retained triangles look like to the kept picture: its key with the clear colour,
    // the count and the textures they use; 0 when nothing is retained.
    uint64_t retained_key(const Mesh& mesh, size_t triangles, uint32_t clear) const;
    // Puts the bands in the order they are handed out: by the last render's triangles per band.
    void order_bands(int bands);
    // Counts the triangles reaching each band, once every chunk is binned.
    void count_band_loads(int bands);

    int _width;
    int _height;
    int _threads;
    int _draw_calls = 0;
    std::vector<uint32_t> _pixels;
    std::unique_ptr<ThreadPool> _pool;
    ThreadPool* _pool_in_use = nullptr;  // lent by use_pool
    std::vector<std::unique_ptr<Chunk>> _chunks;
    int _chunks_used = 0;
    // Chunks whose triangles are retained (drawn before the kept picture is taken), and where each
    // chunk's triangles start (one more entry at the end).
    int _chunks_retained = 0;
    std::vector<size_t> _chunk_first;
    // The picture of the retained triangles of an earlier render, and what it shows.
    std::vector<uint32_t> _kept;
    uint64_t _kept_key = 0;
    bool _reused = false;
    bool _keeping = false;  // this render takes the kept picture
    // This render's number among every rasterizer's.
    uint64_t _render = 0;
    // Per batch, the first triangle of the frame's run of all triangles (one more entry at the end),
    // and the vertices it may use.
    std::vector<size_t> _batch_first;
    std::vector<size_t> _batch_vertices;
    // Triangles reaching each band in the last render, and the bands in the order they are handed out.
    std::vector<size_t> _band_load;
    std::vector<int> _band_order;
};

}  // namespace khv::platform
