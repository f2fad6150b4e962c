#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

// The 32 named layers of the project and the masks made from them.
class Layers {
public:
    static constexpr int COUNT = 32;
    // -1 when no layer has the name.
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static void ResetNames();  // "Default" on layer 0, the rest unnamed
};

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask All() { return LayerMask(0xFFFFFFFFu); }
    static LayerMask GetMask(std::initializer_list<const char*> names);
    static LayerMask FromLayer(int layer) { return LayerMask(layer >= 0 && layer < 32 ? 1u << layer : 0u); }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
