/*
 * Keeps the effect listed in RenderWorld while it is enabled. The destructor removes it as well,
 * so Remove also runs for an effect already taken out.
 */
#include "engine/render/OutlineEffect.h"

#include "engine/reflect/Codec.h"
#include "engine/render/RenderWorld.h"

namespace engine {

OutlineEffect::~OutlineEffect() { RenderWorld::Get().Remove(*this); }

void OutlineEffect::OnEnable() { RenderWorld::Get().Add(*this); }

void OutlineEffect::OnDisable() { RenderWorld::Get().Remove(*this); }

RUBBLE_TYPE(OutlineEffect, "OutlineEffect", Component) {
    type.Field("color", &OutlineEffect::color);
    type.Field("width", &OutlineEffect::width);
}

}  // namespace engine
