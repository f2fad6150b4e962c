/*
 * Decodes image files into 8-bit RGBA pixels and shares the results through one cache for the
 * whole process. Find turns a content path into a file path, has LoadFile decode it, and keeps the
 * result under the path as the caller wrote it. Those keys don't include the content root, so
 * SetContentRoot also empties the cache.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <map>

#include "engine/core/Log.h"
#include "engine/reflect/Context.h"

// Kept private to this library so another room embedding stb_image cannot clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};

struct Cache {
    std::string root =
#ifdef RUBBLE_CONTENT_DIR
        RUBBLE_CONTENT_DIR;
#else
        "content";
#endif
    // Looked up by path, never iterated.
    std::map<std::string, std::shared_ptr<const Texture>> byPath;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(std::move(rgba)),
      id_(g_nextTextureId++) {
    // Forces the buffer to width * height * 4 bytes, zero-filling a short one and cutting a long
    // one, so GetPixel needs to check only x and y.
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // In an image 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p =
        &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<const Texture> Texture::LoadFile(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, which the copy
    // below counts on.
    stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        // Inside a content read this is a problem of the field that names the image.
        ReadContext::ReportProblem(
            Log::Join("Texture \"", file, "\" cannot be read: ", stbi_failure_reason()));
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    auto tex = std::make_shared<Texture>(w, h, std::move(pixels));
    tex->path_ = file;
    return tex;
}

std::shared_ptr<const Texture> Texture::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    Cache& c = TheCache();
    auto it = c.byPath.find(path);
    if (it != c.byPath.end()) return it->second;
    std::string file = path[0] == '/' ? path : c.root + "/" + path;
    auto tex = LoadFile(file);
    // A null result is stored too, so a file that failed is not tried again until the cache is
    // cleared.
    c.byPath[path] = tex;
    return tex;
}

void Texture::SetContentRoot(std::string dir) {
    TheCache().root = std::move(dir);
    ClearCache();
}

const std::string& Texture::ContentRoot() {
    return TheCache().root;
}

void Texture::ClearCache() {
    TheCache().byPath.clear();
}

}  // namespace engine
