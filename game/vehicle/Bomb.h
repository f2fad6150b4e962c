#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// A charge placed in a map, on an object that also carries an FXExplosion. Exploding knocks
// every building fragment within its radius loose and blasts it away, without touching its
// hit points: knocked-loose fragments drop nothing and, while they stay children of their
// building, do not count as destroyed. Designers wire Explode() to a trigger or a button.
class Bomb : public engine::Component {
public:
    static void RegisterType();

    float radius = 5;
    // Range of the explosion force, drawn per push.
    engine::Vec2 forceRange{500, 1000};

    void Explode();
    void ProcessDestruction(const engine::Vec3& hitPos);
};

}  // namespace game
