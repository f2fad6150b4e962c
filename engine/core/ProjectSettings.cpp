/*
 * Writes both bits of a layer pair so the collision matrix stays symmetric, and holds the single
 * settings object that the whole process shares.
 */
#include "engine/core/ProjectSettings.h"

namespace engine {

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        collisionMatrix[a] |= 1u << b;
        collisionMatrix[b] |= 1u << a;
    } else {
        collisionMatrix[a] &= ~(1u << b);
        collisionMatrix[b] &= ~(1u << a);
    }
}

ProjectSettings& ProjectSettings::Get() {
    static ProjectSettings settings;
    return settings;
}

}  // namespace engine
