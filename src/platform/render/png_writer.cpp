/*
 * Encodes RGBA pixels as a PNG in memory with stb_image_write, then passes the finished bytes to
 * Files in one call.
 */
#include "platform/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "platform/io/files.h"

namespace khv::platform {

namespace {

// Appends, so the result is the same whether the encoder delivers its output in one piece or
// several; `context` is the string owned by encode_png.
void append_bytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::optional<std::string> encode_png(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return std::nullopt;
    std::string bytes;
    // The last argument is the distance between rows in bytes: 400 for a picture 100 pixels wide.
    if (stbi_write_png_to_func(append_bytes, &bytes, width, height, 4, pixels, width * 4) == 0 ||
        bytes.empty())
        return std::nullopt;
    return bytes;
}

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels, PngWrite how) {
    if (path.empty()) return false;
    // Encoded whole first, so that the file write is one call whose every failure is seen.
    const std::optional<std::string> bytes = encode_png(width, height, pixels);
    // Returning before any file call leaves an existing file at the path as it was.
    if (!bytes) return false;
    const ErrorCode written =
        how == PngWrite::ATOMIC ? Files::write_file_atomic(path, *bytes) : Files::write_file(path, *bytes);
    return written == ErrorCode::SUCCESS;
}

}  // namespace khv::platform
