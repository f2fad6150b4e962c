/*
 * Uploads each engine texture to GL on first request and keeps one GL name per Texture::Id,
 * stamped with the frame of its last use so that Evict can free idle ones.
 */
#include "engine/render/gl/GlTextureCache.h"

#include "engine/render/Texture.h"

namespace engine {

GlTextureCache::~GlTextureCache() { Clear(); }

GLuint GlTextureCache::Get(const Texture* texture, int64_t frame, GLuint fallback) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return fallback;
    auto it = entries_.find(texture->Id());
    if (it != entries_.end()) {
        it->second.lastUsed = frame;
        return it->second.id;
    }
    Entry e;
    e.lastUsed = frame;
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Leaves the active unit with no texture bound, so a caller binds the returned name after Get,
    // not before.
    glBindTexture(GL_TEXTURE_2D, 0);
    entries_.emplace(texture->Id(), e);
    return e.id;
}

void GlTextureCache::Evict(int64_t frame, int64_t unusedFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With unusedFrames 60, a texture last used in frame 40 survives frame 100 and goes in
        // frame 101.
        if (frame - it->second.lastUsed > unusedFrames) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::Clear() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
    entries_.clear();
}

}  // namespace engine
