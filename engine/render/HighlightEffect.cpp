/*
 * Keeps the component listed in RenderWorld while it is enabled and describes its fields to
 * reflection. The highlighted flag does not change the listing, so IsShown still has to be asked
 * for each entry.
 */
#include "engine/render/HighlightEffect.h"

#include "engine/reflect/Codec.h"
#include "engine/render/RenderWorld.h"

namespace engine {

HighlightEffect::~HighlightEffect() { RenderWorld::Get().Remove(*this); }

void HighlightEffect::OnEnable() { RenderWorld::Get().Add(*this); }

void HighlightEffect::OnDisable() { RenderWorld::Get().Remove(*this); }

RUBBLE_TYPE(HighlightEffect, "HighlightEffect", Component) {
    type.Field("outlineColor", &HighlightEffect::outlineColor);
    type.Field("outlineWidth", &HighlightEffect::outlineWidth);
    type.Field("highlighted", &HighlightEffect::highlighted);
    type.Method("SetHighlighted", &HighlightEffect::SetHighlighted);
}

}  // namespace engine
