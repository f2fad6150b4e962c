#pragma once

#include <map>
#include <string>

#include "engine/core/Color.h"

namespace engine {

// Per-renderer overrides of material properties: many renderers share one material and
// still differ (a track's scroll offset, a tint), without a material copy each.
// Set it on a renderer with Renderer::SetPropertyBlock; the renderer keeps a copy.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetColor(const std::string& name, const Color& value) { colors_[name] = value; }
    // 0 / white when the block does not override the property.
    float GetFloat(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
    // The value when overridden; the fallback otherwise.
    float FloatOr(const std::string& name, float fallback) const;
    Color ColorOr(const std::string& name, const Color& fallback) const;

    bool IsEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }
    // In name order.
    const std::map<std::string, float>& Floats() const { return floats_; }
    const std::map<std::string, Color>& Colors() const { return colors_; }

    bool operator==(const MaterialPropertyBlock&) const = default;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

}  // namespace engine
