/*
 * Registers the four integer edge paddings with reflection, as a record with no base type.
 */
#include "engine/ui/RectOffset.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_RECORD(RectOffset, "RectOffset") {
    type.Field("left", &RectOffset::left);
    type.Field("right", &RectOffset::right);
    type.Field("top", &RectOffset::top);
    type.Field("bottom", &RectOffset::bottom);
}

}  // namespace engine
