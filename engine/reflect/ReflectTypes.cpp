/*
 * Registers the core engine classes with the reflection registry, so their fields, properties and
 * methods can be found by name. Each RUBBLE_TYPE block defines one class's RegisterType, and
 * RegisterReflectTypes calls them all once.
 */
#include "engine/reflect/ReflectTypes.h"

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Palette.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/MapCodec.h"

namespace engine {

// The core classes live below the registry, so they are registered here.
RUBBLE_TYPE(SceneObject, "SceneObject", void) {
    type.Method("SetActive", &SceneObject::SetActive);
}

RUBBLE_TYPE(Component, "Component", void) {
    // Goes through the accessors, so a load or a clone runs SetEnabled instead of writing a
    // member.
    type.Property("enabled", &Component::Enabled, &Component::SetEnabled);
    type.Method("SetEnabled", &Component::SetEnabled);
}

RUBBLE_TYPE(DataAsset, "DataAsset", void) {
    type.Field("name", &DataAsset::name);
}

RUBBLE_TYPE(Palette, "Palette", DataAsset) {
    type.Field("colors", &Palette::colors);
}

void RegisterReflectTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    SceneObject::RegisterType();
    Component::RegisterType();
    DataAsset::RegisterType();
    Palette::RegisterType();
}

}  // namespace engine
