/*
 * Spawns one number object under this area per call and hands the damage, point and critical flag
 * to its UIDamageNum. The jittered overload only alters the damage, then goes through the plain
 * one.
 */
#include "game/ui/UIDamageNumArea.h"

#include <cmath>

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/ui/UIDamageNum.h"

namespace game {

// With damage 100 and jitter 0.2, r = 0 gives -10, r = 0.5 gives 0 and r = 1 gives 10.
int UIDamageNumArea::JitterOffset(int damage, float jitter, float r) {
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<float>(damage) * jitter * (r - 0.5f)));
}

void UIDamageNumArea::Add(int damage, float jitter, const engine::Vec3& worldPosition, bool critical) {
    // Drawn before the template is checked, so the draw is used up even when nothing spawns.
    const float r = engine::Random::Value();
    Add(damage + JitterOffset(damage, jitter, r), worldPosition, critical);
}

void UIDamageNumArea::Add(int damage, const engine::Vec3& worldPosition, bool critical) {
    if (!damageNumPrefab) return;
    engine::SceneObject* number = engine::Spawn(damageNumPrefab, &GetTransform());
    if (!number) return;
    if (UIDamageNum* num = number->GetComponent<UIDamageNum>())
        num->Set(damage, worldPosition, critical);
    else
        engine::Log::Error("Damage number template has no UIDamageNum");
}

RUBBLE_TYPE(UIDamageNumArea, "UIDamageNumArea", engine::Component) {
    type.Field("damageNumPrefab", &UIDamageNumArea::damageNumPrefab);
}

}  // namespace game
