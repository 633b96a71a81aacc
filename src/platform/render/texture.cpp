/*
 * Creates a zero-filled pixel buffer and reallocates it on resize, with both dimensions held to at
 * least 1.
 */
#include "platform/render/texture.h"

#include <algorithm>

namespace khv::platform {

namespace {
uint64_t next_texture_id() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Texture::Texture(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _id(next_texture_id()),
      _pixels(static_cast<size_t>(_width) * _height, 0u) {}

void Texture::resize(int width, int height) {
    RenderFence::wait();
    width = std::max(1, width);
    height = std::max(1, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
    // Rows are copied singly because their offsets depend on the width: widening from 4 to 8 moves
    // row 1 from index 4 to 8.
    for (int y = 0; y < std::min(height, _height); ++y)
        std::copy_n(_pixels.begin() + static_cast<ptrdiff_t>(y) * _width, std::min(width, _width),
                    pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    _pixels.swap(pixels);
    _width = width;
    _height = height;
    // This version is not logged in _grown, so changed_since returns nothing across it.
    ++_version;
    ++_rewrite_version;
}

}  // namespace khv::platform
