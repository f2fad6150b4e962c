#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class Mesh;

// GPU copies of engine meshes, keyed by Mesh::Id and refreshed when Mesh::Version moves.
// Each mesh gets a vertex array with its vertices at attributes 0 (position), 1 (normal)
// and 2 (uv), its vertex colours at COLOR_ATTRIBUTE (white when the mesh has none), an index
// buffer, and attributes INSTANCE_FIRST.. enabled with divisor 1 for per-instance data that the
// drawer points at its own buffer before each draw.
class GlMeshCache {
public:
    static constexpr GLuint INSTANCE_FIRST = 3;
    static constexpr GLuint INSTANCE_COUNT = 6;  // model matrix (4 columns), colour, params
    static constexpr GLuint COLOR_ATTRIBUTE = INSTANCE_FIRST + INSTANCE_COUNT;

    struct Entry {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei indexCount = 0;
        uint32_t version = 0;
        int64_t lastUsed = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // The uploaded mesh (uploading or refreshing it first); null for a mesh without
    // triangles or with indices out of range (logged once per mesh version).
    const Entry* Get(const Mesh& mesh, int64_t frame);
    // Frees meshes not drawn since `frame - unusedFrames` (generated meshes that are gone).
    void Evict(int64_t frame, int64_t unusedFrames);
    void Clear();
    size_t Size() const { return entries_.size(); }
    uint64_t Uploads() const { return uploads_; }

private:
    void Upload(const Mesh& mesh, Entry& e);

    std::unordered_map<uint64_t, Entry> entries_;  // looked up and swept, never drawn in map order
    std::unordered_map<uint64_t, uint32_t> rejected_;
    uint64_t uploads_ = 0;
};

}  // namespace engine
