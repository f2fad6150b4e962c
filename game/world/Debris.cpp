#include "game/world/Debris.h"

#include <algorithm>

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace game {

void Debris::OnStart() {
    originScale = GetTransform().LocalScale();
}

void Debris::OnFrame() {
    timer += engine::Time::DeltaTime();
    if (timer > TIME) engine::Destroy(&Owner());
    // Never below zero: a mirrored piece would be drawn for its last frame.
    GetTransform().SetLocalScale(originScale * std::max(0.0f, 1 - timer));
}

RUBBLE_TYPE(Debris, "Debris", engine::Component) {}

}  // namespace game
