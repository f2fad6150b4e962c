#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/reflect/CodecFwd.h"

namespace engine {

// An image in memory: 8-bit RGBA pixels, rows from the top of the image down, as PNG
// files store them. Loaded once per file and shared.
class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // width * height * 4 bytes.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Pixel at column x, row y from the top; clear black outside the image.
    Color GetPixel(int x, int y) const;
    const std::string& Path() const { return path_; }
    // For a generated texture, the description it was made from as JSON text (else "").
    const std::string& Recipe() const { return recipe_; }
    // Unique per texture for the whole process (a key for GPU caches).
    uint64_t Id() const { return id_; }

    // Reads a PNG (or any image stb_image reads) from a file. Null, with an error line, when
    // it cannot be read.
    static std::shared_ptr<const Texture> LoadFile(const std::string& file);
    // A texture by content path ("textures/track.png", relative to the content root) or by
    // absolute file path; loaded on first use and cached, failures included (one error line).
    static std::shared_ptr<const Texture> Find(const std::string& path);
    // The folder Find resolves relative paths against (the game's content folder by default).
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    // Forgets every cached texture (tests that switch content roots).
    static void ClearCache();

private:
    friend class GeneratedTexture;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    std::string path_;
    std::string recipe_;
    uint64_t id_;
};

// A texture field in content: an image path, loaded when first drawn, or a generated
// texture ({"stripes": {...}}, see GeneratedTexture), made as the field is read.
struct TextureSource {
    std::string path;
    std::shared_ptr<const Texture> texture;
};

template <>
struct Codec<TextureSource> {
    static bool Read(const Json& v, TextureSource& out, ReadContext& ctx);
    static Json Write(const TextureSource& v, const WriteContext&);
    static void Copy(const TextureSource& from, TextureSource& to, const CloneContext&) { to = from; }
};

}  // namespace engine
