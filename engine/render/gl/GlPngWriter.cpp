/*
 * Checks a block of RGBA pixels against its stated size, strips the alpha and encodes the rest as
 * a PNG file.
 */
#include "engine/render/gl/GlPngWriter.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

// Private to this library, like stb_image in Texture.cpp.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

bool GlPngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Exactly four bytes per pixel: 2x2 needs 16. The product is taken in size_t so a large image
    // does not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("screenshot \"", path, "\": ", width, "x", height, " does not match ", rgba.size(), " bytes");
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; a folder that is still missing makes the write
    // below fail, and that is logged.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        Log::Error("screenshot \"", path, "\" cannot be written");
        return false;
    }
    return true;
}

}  // namespace engine
