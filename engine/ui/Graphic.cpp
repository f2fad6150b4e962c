/*
 * Registers the colour and pointer settings that drawn components share; Graphic itself stays
 * abstract, leaving PopulateMesh to subclasses.
 */
#include "engine/ui/Graphic.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(Graphic, "Graphic", engine::UiBehaviour) {
    type.Field("color", &Graphic::color);
    type.Field("raycastTarget", &Graphic::raycastTarget);
    type.Method("SetAlpha", &Graphic::SetAlpha);
    type.Method("SetRaycastTarget", &Graphic::SetRaycastTarget);
}

}  // namespace engine
