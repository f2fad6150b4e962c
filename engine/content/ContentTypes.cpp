/*
 * Forwards once to RegisterReflectTypes; a static flag makes later calls return at once.
 */
#include "engine/content/ContentTypes.h"

#include "engine/reflect/ReflectTypes.h"

namespace engine {

void RegisterContentTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReflectTypes();
}

}  // namespace engine
