#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec2.h"

namespace khv::platform {
class Texture;
}

namespace khv::game {

// The start-up splash picture: drawn by the game's own painters (StartupTransition::paint_splash),
// rendered offscreen once by `khvostoboi splash` and kept with the game's content as
// assets/splash.png, which the start-up transition shows. A test compares the stored file with a
// fresh rendering, so the file cannot fall behind the drawing.
class SplashPicture {
public:
    // Pixels of the stored picture: the painting's 960 x 540 design box at twice its size.
    static constexpr int WIDTH = 1920;
    static constexpr int HEIGHT = 1080;
    static constexpr platform::Vec2 DESIGN_SIZE{960.0f, 540.0f};
    // Longest file the game reads (a flat drawing compresses far below this).
    static constexpr std::size_t MAX_BYTES = 8u << 20;

    // The content's file: <content folder>/assets/splash.png.
    static std::string content_path();
    // The splash painted offscreen on its paper, WIDTH x HEIGHT pixels packed as Color::to_rgba8, rows
    // top to bottom; empty when no offscreen renderer can be made.
    static std::vector<uint32_t> render();
    // Renders and writes the picture as a PNG file through a temporary sibling and a rename, so the old
    // picture stays whole when the write fails; false when either fails.
    static bool write(const std::string& path);
    // The picture stored at `path` as a texture; nullptr when the file is missing, longer than
    // MAX_BYTES, not a readable PNG, or not WIDTH x HEIGHT. Main thread; reads the file whole.
    static std::shared_ptr<const platform::Texture> load(const std::string& path);
};

}  // namespace khv::game
