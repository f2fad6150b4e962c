/*
 * Keeps one process-wide table of layer names, built on first use, and turns names into indices
 * and mask bits by linear search.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

// Unnamed layers hold empty strings, so without the early return an empty name would match the
// first of them. When two layers share a name, the lower index wins.
int Layers::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < COUNT; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= COUNT) return empty;
    return Names()[layer];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < COUNT) Names()[layer] = std::move(name);
}

void Layers::ResetNames() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
}

LayerMask LayerMask::GetMask(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("Unknown layer \"", name, "\" in a layer mask");
            continue;
        }
        // With names on layers 0 and 3 the mask becomes 1 | 8 = 9; unknown names add no bit.
        m.value |= 1u << layer;
    }
    return m;
}

}  // namespace engine
