/*
 * Loads a PNG file into RGBA pixels in three steps: a size-limited read, a header check and the
 * decoding. stb_image is compiled into this file alone, for PNG only and without its own file
 * access, so the bytes come through Files.
 */
#include "platform/render/png_reader.h"

#include <cstring>

#include "platform/io/files.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb_image.h>

namespace khv::platform {

std::optional<PngPicture> read_png(const std::string& path, std::size_t max_bytes, int max_side) {
    std::string bytes;
    if (Files::read_file(path, max_bytes, bytes) != ErrorCode::SUCCESS || bytes.empty()) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // The header is checked before anything is decoded, so a picture too large is never allocated.
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) return std::nullopt;
    if (width <= 0 || height <= 0 || width > max_side || height > max_side) return std::nullopt;
    // The final 4 asks for RGBA whatever the file stores, so each pixel fills one uint32_t: a 3 x
    // 2 picture gives 6 pixels, 24 bytes.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (decoded == nullptr) return std::nullopt;
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The decoder owns its buffer, so the pixels are copied before stbi_image_free releases it.
    std::memcpy(picture.pixels.data(), decoded, picture.pixels.size() * sizeof(uint32_t));
    stbi_image_free(decoded);
    return picture;
}

}  // namespace khv::platform
