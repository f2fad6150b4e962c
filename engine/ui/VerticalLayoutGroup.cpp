/*
 * Registers the column layout group, with no fields of its own.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(VerticalLayoutGroup, "VerticalLayoutGroup", engine::HorizontalOrVerticalLayoutGroup) {}

}  // namespace engine
