/*
 * Pressing the same object again changes nothing, so lastPress keeps the earlier, different one.
 */
#include "engine/ui/PointerEventData.h"

#include "engine/core/SceneObject.h"

namespace engine {

void PointerEventData::SetPointerPress(SceneObject* object) {
    if (pointerPress.Get() == object) return;
    lastPress = pointerPress;
    pointerPress = object;
}

}  // namespace engine
