/*
 * Runs the reflect registration, then Input's, on the first call only.
 */
#include "engine/input/InputTypes.h"

#include "engine/input/Input.h"
#include "engine/reflect/ReflectTypes.h"

namespace engine {

void RegisterInputTypes() {
    static bool done = false;
    if (done) return;
    // Set first, so a nested call returns at once.
    done = true;
    RegisterReflectTypes();
    Input::RegisterType();
}

}  // namespace engine
