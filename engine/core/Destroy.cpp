/*
 * Forwards both destruction calls, arguments unchanged, to whatever runtime Runtime::Current()
 * returns.
 */
#include "engine/core/Destroy.h"

#include "engine/core/Runtime.h"

namespace engine {

void Destroy(Object* target, float delay) {
    Runtime::Current().Destroy(target, delay);
}
void DestroyImmediate(Object* target) {
    Runtime::Current().DestroyImmediate(target);
}

}  // namespace engine
