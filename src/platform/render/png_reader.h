#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace khv::platform {

// A decoded picture: RGBA with straight alpha, packed as Color::to_rgba8, rows top to bottom.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Reads a PNG file of at most `max_bytes` bytes whose sides are at most `max_side` pixels. Nothing when
// the file is missing, too long, not a PNG, damaged or too large a picture; never a partial picture.
std::optional<PngPicture> read_png(const std::string& path, std::size_t max_bytes, int max_side = 4096);

}  // namespace khv::platform
