/*
 * Looks up overridden values by name. The Get methods pass 0 and white as fallbacks to the Or
 * methods, and a missing name is never added to the maps by a lookup.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

float MaterialPropertyBlock::GetFloat(const std::string& name) const { return FloatOr(name, 0.0f); }

Color MaterialPropertyBlock::GetColor(const std::string& name) const { return ColorOr(name, Color::White()); }

float MaterialPropertyBlock::FloatOr(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Color MaterialPropertyBlock::ColorOr(const std::string& name, const Color& fallback) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

}  // namespace engine
