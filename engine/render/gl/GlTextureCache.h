#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class Texture;

// GPU copies of engine textures, keyed by Texture::Id (textures never change after they
// are made). Rows go up as Texture stores them, top row first, so v = 0 is the image's top
// edge, as the UI and sprites address it. Mipmapped; samplers decide the filtering.
class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture for it, uploaded on first use; `fallback` for null.
    GLuint Get(const Texture* texture, int64_t frame, GLuint fallback);
    // Frees textures not used since `frame - unusedFrames`.
    void Evict(int64_t frame, int64_t unusedFrames);
    void Clear();
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        GLuint id = 0;
        int64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;  // looked up and swept only
};

}  // namespace engine
