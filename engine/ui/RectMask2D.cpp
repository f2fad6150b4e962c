/*
 * Registers the mask's two settings with reflection, each under its own field name.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(RectMask2D, "RectMask2D", engine::UiBehaviour) {
    type.Field("padding", &RectMask2D::padding);
    type.Field("softness", &RectMask2D::softness);
}

}  // namespace engine
