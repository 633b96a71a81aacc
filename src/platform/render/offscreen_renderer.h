#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/worker_thread.h"
#include "platform/render/renderer.h"
#include "platform/render/software_rasterizer.h"

namespace khv::platform {

// Renders into a picture in memory with the engine's own software rasterizer: needs no display at
// all (tests, screenshots, CI).
//
// render() draws on the calling thread. submit() hands a frame to the renderer's own thread and
// returns at once, so the next frame can be simulated and built while this one is drawn, the way a
// graphics card draws while the game moves on. Everything that reads the picture, and the next
// render or submit, first waits for a frame still being drawn.
class OffscreenRenderer : public Renderer {
public:
    // A width x height picture; is_valid false when it is larger than the rasterizer allows.
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool is_valid() const { return _raster.is_valid(); }
    int width() const { return _raster.width(); }
    int height() const { return _raster.height(); }
    Vec2 output_size() const override;
    void render(const Mesh& mesh, Color clear) override;
    int draw_calls() const override;
    // Whether the last frame drawn started from the kept picture of its retained triangles.
    bool reused_retained() const;

    // Starts drawing `mesh` on the renderer's thread, after the frame submitted before it. The
    // renderer takes the mesh's contents and leaves `mesh` holding an older frame's buffers, for the
    // caller to build the next frame into. Textures the mesh uses stay readable: changing or freeing
    // one waits for the drawing (RenderFence).
    void submit(Mesh& mesh, Color clear);
    // Waits until a submitted frame is drawn; at once when none is.
    void finish() const;
    // Milliseconds the last frame drawn to the end took, on whichever thread drew it (a submitted
    // frame still being drawn is not counted yet; nothing waits for it).
    double last_render_ms() const;

    // Threads drawing each frame (the caller's included); the picture is the same for any count.
    int threads() const { return _raster.threads(); }
    void set_threads(int threads);

    // The last rendered picture, RGBA packed as Color::to_rgba8, rows top to bottom (empty when invalid).
    std::vector<uint32_t> pixels() const;
    uint32_t pixel(int x, int y) const;
    // Writes the picture as a PNG file; false when it cannot be written.
    bool save_png(const std::string& path) const;

private:
    SoftwareRasterizer _raster;
    std::atomic<double> _last_render_ms{0.0};  // written by whichever thread drew last
    // The frame handed to the drawing thread; the thread alone touches it until it is waited for.
    Mesh _submitted;
    uint32_t _submitted_clear = 0;
    // Declared last so it goes first, its frame drawn, before what that frame reads.
    mutable WorkerThread _drawing;
};

}  // namespace khv::platform
