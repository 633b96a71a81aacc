/*
 * Paints the splash into pixels, stores them as a PNG and reads that file back as a texture.
 * Rendering uses a scene tree of its own, which lives only for the call: its painting node is
 * turned into a mesh, and the offscreen renderer draws that mesh. StartupTransition loads the
 * result when it is built and paints the splash live if load returns nullptr.
 */
#include "game/ui/splash_picture.h"

#include <algorithm>

#include "game/audio/game_sounds.h"
#include "game/ui/startup_transition.h"
#include "platform/core/scene_tree.h"
#include "platform/io/files.h"
#include "platform/render/canvas.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/node_2d.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/png_reader.h"
#include "platform/render/png_writer.h"
#include "platform/render/texture.h"
#include "platform/render/viewport.h"

namespace khv::game {

using namespace platform;

namespace {

// Paints the splash over the whole picture.
class SplashPainting : public Node2D {
public:
    SplashPainting() : Node2D("SplashPainting") {}

protected:
    void _draw(Canvas& canvas) override {
        const Vec2 size{static_cast<float>(SplashPicture::WIDTH), static_cast<float>(SplashPicture::HEIGHT)};
        // paint_splash leaves the area around its shapes untouched, so the paper goes down first.
        canvas.draw_rect({{0, 0}, size}, StartupTransition::PAPER);
        // Progress 0 means no enlargement: 1920 / 960 and 1080 / 540 both give a scale of exactly
        // 2.
        StartupTransition::paint_splash(canvas, size, 0.0);
    }
};

}  // namespace

std::string SplashPicture::content_path() {
    return Files::join(GameSounds::content_dir(), "assets/splash.png");
}

std::vector<uint32_t> SplashPicture::render() {
    SceneTree tree;
    // One view unit per picture pixel.
    Viewport& view = Viewport::of(tree);
    view.set_stretched(false);
    view.set_screen_size({static_cast<float>(WIDTH), static_cast<float>(HEIGHT)});
    // The painting must be in the tree before build walks it.
    tree.root()->create_child<SplashPainting>();
    OffscreenRenderer renderer(WIDTH, HEIGHT);
    if (!renderer.is_valid()) return {};
    CanvasRenderer canvas;
    Mesh mesh;
    canvas.build(tree, mesh);
    renderer.render(mesh, StartupTransition::PAPER);
    return renderer.pixels();
}

bool SplashPicture::write(const std::string& path) {
    const std::vector<uint32_t> pixels = render();
    // Also catches the empty result of a failed render, so no file is touched then.
    if (pixels.size() != static_cast<size_t>(WIDTH) * HEIGHT) return false;
    // The stored splash is replaced whole or not at all: a failed write keeps the old picture.
    return write_png(path, WIDTH, HEIGHT, pixels.data(), PngWrite::ATOMIC);
}

std::shared_ptr<const Texture> SplashPicture::load(const std::string& path) {
    // The reader gets one limit for the sides, the longer one (1920); the exact size is checked
    // next.
    const std::optional<PngPicture> png = read_png(path, MAX_BYTES, std::max(WIDTH, HEIGHT));
    if (!png || png->width != WIDTH || png->height != HEIGHT) return nullptr;
    auto texture = Texture::create(WIDTH, HEIGHT);
    // Fits because the size check has passed: both sides hold WIDTH x HEIGHT pixels.
    std::copy(png->pixels.begin(), png->pixels.end(), texture->pixels());
    texture->mark_changed();
    return texture;
}

}  // namespace khv::game
