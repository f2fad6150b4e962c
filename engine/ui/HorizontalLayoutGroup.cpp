/*
 * Registers the row layout; sizing and placing come from the base class.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(HorizontalLayoutGroup, "HorizontalLayoutGroup", engine::HorizontalOrVerticalLayoutGroup) {}

}  // namespace engine
