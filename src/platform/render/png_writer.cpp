#include "platform/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace khv::platform {

bool write_png(const std::string& path, int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr || path.empty()) return false;
    return stbi_write_png(path.c_str(), width, height, 4, pixels, width * 4) != 0;
}

}  // namespace khv::platform
