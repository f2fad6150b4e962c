// Registration of the core engine classes that content refers to.
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

RUBBLE_TYPE(SceneObject, "SceneObject", void) {
    type.Method("SetActive", &SceneObject::SetActive);
}

RUBBLE_TYPE(Component, "Component", void) {
    type.Property("enabled", &Component::Enabled, &Component::SetEnabled);
    type.Method("SetEnabled", &Component::SetEnabled);
}

RUBBLE_TYPE(DataAsset, "DataAsset", void) {
    type.Field("name", &DataAsset::name);
}

}  // namespace engine
