#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace engine {
class Template;
}

namespace game {

class AudioData;

// A cannon's projectile. On its first collision it damages every building fragment within
// its radius, the more the nearer, shows its explosion and is gone; later collisions
// reported before it is freed change nothing.
class Bullet : public engine::Component {
public:
    static void RegisterType();

    // Damage at the impact point, falling to nothing at the radius.
    int damage = 0;
    float radius = 0;
    const engine::Template* explosionPrefab = nullptr;
    AudioData* audioExplosion = nullptr;

    bool Destroyed() const { return destroyed; }

    // The collision handler: the first contact point becomes the hit.
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Damage, explosion and sound at hitPos, then the bullet is destroyed.
    virtual void OnHit(const engine::Vec3& hitPos);
    // Every fragment on the building layers within radius of hitPos loses
    // ceiling((1 - distance / radius) x damage) hit points, once per collider in reach.
    void ProcessDestruction(const engine::Vec3& hitPos);

private:
    bool destroyed = false;
};

}  // namespace game
