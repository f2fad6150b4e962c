#pragma once

#include "engine/core/Object.h"

namespace engine {

// Destroys a scene object (with its children) or a component at the end of the frame,
// or once the delay in scaled seconds has run. The target stays usable until then.
void Destroy(Object* target, float delay = 0);
// Destroys it now: OnDisable and OnDestroy run and it is freed before this returns (a
// component whose own code is running now is destroyed at the end of the frame instead).
void DestroyImmediate(Object* target);

}  // namespace engine
