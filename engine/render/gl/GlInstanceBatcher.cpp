/*
 * Gathers mesh instances and packs them into one array where each batch is a contiguous range,
 * given by first and count. AddOpaque groups instances by mesh, material and queue as they arrive,
 * while AddTransparent only stores them, since their order depends on depth. Finish then writes
 * the opaque ranges followed by the transparent ones. Clear must come before the next set is
 * added.
 */
#include "engine/render/gl/GlInstanceBatcher.h"

#include <algorithm>

namespace engine {

void GlInstanceBatcher::Clear() {
    // Groups are emptied but not destroyed, so their storage can be reused. groupCount_, not
    // groups_.size(), says how many are in use.
    for (size_t i = 0; i < groupCount_; ++i) groups_[i].instances.clear();
    groupCount_ = 0;
    lookup_.clear();
    // Without this reset, a first instance matching lastKey_ would skip the look-up and land in a
    // group that groupCount_ no longer covers.
    lastGroup_ = SIZE_MAX;
    loose_.clear();
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
}

void GlInstanceBatcher::AddOpaque(const Mesh* mesh, const Material* material, int queue, const GlInstance& instance) {
    const Key key{mesh, material, queue};
    // Neighbours in the renderer list usually share their mesh and material (a building's
    // bricks): skip the hash look-up for them.
    if (lastGroup_ == SIZE_MAX || !(lastKey_ == key)) {
        // A new key gets the next free group index, and a known key keeps the one it has.
        auto [it, inserted] = lookup_.try_emplace(key, groupCount_);
        if (inserted) {
            if (groupCount_ == groups_.size()) groups_.emplace_back();
            groups_[groupCount_].key = key;
            groups_[groupCount_].instances.clear();
            ++groupCount_;
        }
        lastKey_ = key;
        lastGroup_ = it->second;
    }
    groups_[lastGroup_].instances.push_back(instance);
}

void GlInstanceBatcher::AddTransparent(const Mesh* mesh, const Material* material, int queue, float depth,
                                       const GlInstance& instance) {
    loose_.push_back(Loose{Key{mesh, material, queue}, depth, instance});
}

void GlInstanceBatcher::Finish() {
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
    size_t total = loose_.size();
    for (size_t i = 0; i < groupCount_; ++i) total += groups_[i].instances.size();
    instances_.reserve(total);

    for (size_t i = 0; i < groupCount_; ++i) {
        const Group& g = groups_[i];
        Batch b;
        b.mesh = g.key.mesh;
        b.material = g.key.material;
        b.queue = g.key.queue;
        b.first = static_cast<uint32_t>(instances_.size());
        b.count = static_cast<uint32_t>(g.instances.size());
        instances_.insert(instances_.end(), g.instances.begin(), g.instances.end());
        opaque_.push_back(b);
    }
    // Only the batch records move, and their ranges in instances_ stay valid. Equal queues keep
    // the order in which their groups first appeared.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Batch& a, const Batch& b) { return a.queue < b.queue; });

    // Within a queue the larger depth comes first, so blending runs from far to near. Equal depths
    // keep the order they were added in.
    std::stable_sort(loose_.begin(), loose_.end(), [](const Loose& a, const Loose& b) {
        if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
        return a.depth > b.depth;
    });
    for (const Loose& l : loose_) {
        // Only the latest batch may grow, as joining an earlier one would break the depth order.
        // Meshes A, A, B, A with one material and queue give three batches, of 2, 1 and 1
        // instances.
        if (!transparent_.empty()) {
            Batch& last = transparent_.back();
            if (last.mesh == l.key.mesh && last.material == l.key.material && last.queue == l.key.queue) {
                instances_.push_back(l.instance);
                ++last.count;
                continue;
            }
        }
        Batch b;
        b.mesh = l.key.mesh;
        b.material = l.key.material;
        b.queue = l.key.queue;
        b.first = static_cast<uint32_t>(instances_.size());
        b.count = 1;
        instances_.push_back(l.instance);
        transparent_.push_back(b);
    }
}

}  // namespace engine
