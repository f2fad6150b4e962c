#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

namespace engine {

class Mesh;
class Material;

// One drawn copy of a mesh: what the instanced shaders read per instance.
struct GlInstance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    // x: texture offset along v ("_Offset"), y: receives shadows (0/1), z: outline width.
    glm::vec4 params{0};
};

// Groups mesh instances that share a mesh and a material, so thousands of fragments go out
// in a handful of instanced draws. Opaque groups keep the order their first member came in
// (then the render queue sorts them); transparent instances are sorted back to front and
// only neighbours with the same mesh and material share a draw.
class GlInstanceBatcher {
public:
    struct Batch {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;  // null: the backend's default white material
        int queue = 0;
        uint32_t first = 0;  // index into Instances()
        uint32_t count = 0;
    };

    void Clear();
    void AddOpaque(const Mesh* mesh, const Material* material, int queue, const GlInstance& instance);
    // `depth` is the distance from the eye: larger is drawn first.
    void AddTransparent(const Mesh* mesh, const Material* material, int queue, float depth, const GlInstance& instance);
    // Lays the instances out batch by batch: opaque by queue, then transparent by queue
    // and back to front.
    void Finish();

    const std::vector<Batch>& OpaqueBatches() const { return opaque_; }
    const std::vector<Batch>& TransparentBatches() const { return transparent_; }
    // Instances of every batch, contiguous per batch (valid after Finish).
    const std::vector<GlInstance>& Instances() const { return instances_; }
    size_t InstanceCount() const { return instances_.size(); }

private:
    struct Key {
        const Mesh* mesh;
        const Material* material;
        int queue;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h ^= std::hash<const void*>()(k.material) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return h ^ static_cast<size_t>(k.queue);
        }
    };
    struct Group {
        Key key;
        std::vector<GlInstance> instances;
    };
    struct Loose {
        Key key;
        float depth;
        GlInstance instance;
    };

    std::vector<Group> groups_;  // creation order; kept across frames to reuse their storage
    size_t groupCount_ = 0;
    std::unordered_map<Key, size_t, KeyHash> lookup_;
    Key lastKey_{nullptr, nullptr, 0};
    size_t lastGroup_ = SIZE_MAX;
    std::vector<Loose> loose_;
    std::vector<Batch> opaque_;
    std::vector<Batch> transparent_;
    std::vector<GlInstance> instances_;
};

}  // namespace engine
