#pragma once

#include <cstdint>
#include <string>

namespace khv::platform {

// Writes RGBA pixels (packed as Color::to_rgba8, rows top to bottom) as a PNG file. False when the
// size is not positive or the file cannot be written.
bool write_png(const std::string& path, int width, int height, const uint32_t* pixels);

}  // namespace khv::platform
