/*
 * Once per elapsed interval, counts the child pieces and attaches a Debris component to a random
 * one if there are more than 50. That count also sets the next interval.
 */
#include "game/world/DebrisArea.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/world/Debris.h"

namespace game {

int DebrisArea::DebrisCount() const {
    return GetTransform().ChildCount();
}

void DebrisArea::OnFrame() {
    tickTimer += engine::Time::DeltaTime();
    if (tickTimer <= tick) return;
    tickTimer = 0;
    const int count = DebrisCount();
    if (count <= MAX_DEBRIS) return;
    // Any piece but the newest; one already fading may be picked again.
    const int pick = engine::Random::Range(0, count - 1);
    GetTransform().GetChild(pick)->Owner().AddComponent<Debris>();
    tick = TICK_50;
    // The later check wins: 80 pieces wait 0.06 s, 120 pass both and wait 0.03 s.
    if (count >= 75) tick = TICK_75;
    if (count >= 100) tick = TICK_100;
}

RUBBLE_TYPE(DebrisArea, "DebrisArea", engine::Component) {}

}  // namespace game
