#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels (top row first) to a PNG file, creating missing folders.
class GlPngWriter {
public:
    // False (logged) when the file cannot be written or the pixel count is wrong. The alpha
    // channel is dropped: screenshots are opaque.
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace engine
