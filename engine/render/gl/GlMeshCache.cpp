/*
 * Turns engine meshes into vertex arrays and buffers on the GPU and hands them out by mesh id. Get
 * is the way in: it returns a matching copy at once, or checks the mesh and lets Upload fill or
 * refill its buffers, then stamps the entry with the mesh version and the frame. Evict later
 * compares that frame stamp with its own frame number, so both must come from the same growing
 * counter. The GL context has to be current for these calls, the destructor included.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
// Packed at 36 bytes: position at 0, normal at 12, uv at 24, colour at 32. Upload passes these
// offsets as plain numbers, so a field moved or added here needs the attribute pointers changed
// too.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// Clamps before the cast, since a value above 1 would not fit the byte: 0.5 gives 127.5, rounded
// to 128, and 1.7 gives 255.
uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

GlMeshCache::~GlMeshCache() { Clear(); }

const GlMeshCache::Entry* GlMeshCache::Get(const Mesh& mesh, int64_t frame) {
    auto it = entries_.find(mesh.Id());
    if (it != entries_.end() && it->second.version == mesh.Version()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    if (mesh.indices.empty()) return nullptr;
    std::string why;
    if (!mesh.IsValid(&why)) {
        // Remembering the refused version keeps a broken mesh from logging on every frame; an
        // edited mesh has a new version and is reported again.
        auto r = rejected_.find(mesh.Id());
        if (r == rejected_.end() || r->second != mesh.Version()) {
            rejected_[mesh.Id()] = mesh.Version();
            Log::Error("mesh \"", mesh.name, "\" not drawn: ", why);
        }
        return nullptr;
    }
    // A new id gets an empty entry here, and its zero vao tells Upload to create the GL objects. A
    // known id keeps its object names and only has the contents replaced.
    Entry& e = entries_[mesh.Id()];
    Upload(mesh, e);
    e.version = mesh.Version();
    e.lastUsed = frame;
    return &e;
}

void GlMeshCache::Upload(const Mesh& source, Entry& e) {
    // A mesh made in code may come without normals: smooth ones keep it lit.
    const Mesh* mesh = &source;
    Mesh withNormals;
    if (source.normals.size() != source.positions.size()) {
        withNormals = source;
        withNormals.RecalculateNormals();
        mesh = &withNormals;
    }
    std::vector<Vertex> vertices(mesh->positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& p = mesh->positions[i];
        const Vec3& n = mesh->normals[i];
        Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
        vertices[i] = Vertex{{p.x, p.y, p.z},
                             {n.x, n.y, n.z},
                             {uv.x, uv.y},
                             {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}};
    }
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(COLOR_ATTRIBUTE);
        glVertexAttribPointer(COLOR_ATTRIBUTE, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(32));
        for (GLuint a = INSTANCE_FIRST; a < INSTANCE_FIRST + INSTANCE_COUNT; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        // The index buffer binding is stored in the vertex array, so it must be made while that
        // array is bound; a draw then needs to bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    } else {
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    e.indexCount = static_cast<GLsizei>(mesh->indices.size());
    glBindVertexArray(0);
    ++uploads_;
}

void GlMeshCache::Evict(int64_t frame, int64_t unusedFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastUsed > unusedFrames) {
            Entry& e = it->second;
            glDeleteVertexArrays(1, &e.vao);
            glDeleteBuffers(1, &e.vbo);
            glDeleteBuffers(1, &e.ibo);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlMeshCache::Clear() {
    for (auto& [id, e] : entries_) {
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        glDeleteBuffers(1, &e.ibo);
    }
    entries_.clear();
    rejected_.clear();
}

}  // namespace engine
