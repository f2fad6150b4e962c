/*
 * Looks up built-in templates by bare name and spawns managers from them. SpawnSurvivor marks the
 * object as a survivor only after it has found the wanted component on the root; otherwise it
 * destroys the object.
 */
#include "engine/content/Resources.h"

#include "engine/content/Assets.h"
#include "engine/content/Spawn.h"
#include "engine/core/Component.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

const Template* Resources::FindTemplate(const std::string& name) {
    // Only a bare name is taken: "world/fragment" gives null without a load being tried.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return nullptr;
    return Assets::LoadTemplate("resources/" + name);
}

Component* Resources::SpawnSurvivor(const std::string& name, bool (*isWanted)(Component*)) {
    // With no runtime there is nothing to attach to; this case gives null without an error line.
    if (!Runtime::HasCurrent()) return nullptr;
    const Template* tpl = FindTemplate(name);
    if (!tpl) {
        Log::Error("Built-in template \"", name, "\" not found");
        return nullptr;
    }
    SceneObject* object = Spawn(tpl);
    if (!object) return nullptr;
    for (auto& c : object->Components()) {
        if (isWanted(c.get())) {
            Runtime::Current().MarkSurvivor(object);
            // The object keeps ownership of the component; the caller only borrows it.
            return c.get();
        }
    }
    Log::Error("Built-in template \"", name, "\" has no manager component on its root");
    Destroy(object);
    return nullptr;
}

}  // namespace engine
