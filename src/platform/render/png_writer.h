#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace khv::platform {

// How write_png puts the file in place.
enum class PngWrite {
    IN_PLACE,  // the file at the path is created or truncated and written
    ATOMIC,  // written to a temporary sibling, then renamed over the path: the old file or the whole new one
};

// The PNG encoding of RGBA pixels (packed as Color::to_rgba8, rows top to bottom); nothing when the size
// is not positive or the encoder fails.
std::optional<std::string> encode_png(int width, int height, const uint32_t* pixels);
// Writes the pixels as a PNG file. False when the size is not positive or any byte of the file cannot be
// written (a full disk, say): a cut-off file is never reported as written.
bool write_png(const std::string& path, int width, int height, const uint32_t* pixels,
               PngWrite how = PngWrite::IN_PLACE);

}  // namespace khv::platform
