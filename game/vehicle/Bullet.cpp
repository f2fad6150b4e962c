/*
 * A collision is reduced to one hit point, and OnHit() runs the whole end of the bullet from
 * there: damage to the fragments around the point, then the explosion and sound, then its own
 * destruction. The building layers come from the global data, and the private flag set at the end
 * makes OnCollisionEnter() ignore further contacts.
 */
#include "game/vehicle/Bullet.h"

#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/core/DataManager.h"
#include "game/core/GlobalData.h"
#include "game/util/LayerMaskUtils.h"
#include "game/world/BuildingFrag.h"

namespace game {

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    if (destroyed) return;
    OnHit(collision.contacts.empty() ? GetTransform().Position() : collision.contacts.front().point);
}

void Bullet::OnHit(const engine::Vec3& hitPos) {
    ProcessDestruction(hitPos);
    if (explosionPrefab) engine::Spawn(explosionPrefab, hitPos, GetTransform().Rotation());
    if (audioExplosion) audioExplosion->Play(GetTransform().Position());
    engine::Destroy(&Owner());
    destroyed = true;
}

void Bullet::ProcessDestruction(const engine::Vec3& hitPos) {
    const GlobalData* global = DataManager::GlobalData();
    const engine::LayerMask mask = global ? global->buildingLayerMask : engine::LayerMask();
    // A radius of zero would be divided by below, and without global data the mask is empty.
    // Either way no fragment is damaged, but OnHit() still goes on to the explosion and the sound.
    if (radius <= 0 || mask.value == 0) return;
    for (engine::Collider* c : engine::Physics::OverlapSphere(hitPos, radius, mask)) {
        engine::SceneObject& o = c->Owner();
        // Tested again at the moment of use, so an object whose layer changed earlier in this loop
        // is passed over.
        if (!LayerMaskUtils::Includes(mask, o.Layer())) continue;
        BuildingFrag* frag = o.GetComponent<BuildingFrag>();
        if (!frag) continue;
        // Measured to the object's position, not to the collider's nearest point, so a large
        // fragment can overlap the sphere and still be farther than the radius; the clamp then
        // gives 0. With damage 10 and radius 4, a distance of 1 gives 0.75, and 7.5 is rounded up
        // to 8 points.
        const float d = glm::distance(o.transform.Position(), hitPos);
        const float f = engine::Mathf::Clamp01(1 - d / radius);
        // A fragment out of reach is written with its own hit points: no damage, no sound.
        frag->SetHP(frag->HP() - engine::Mathf::CeilToInt(f * static_cast<float>(damage)));
    }
}

RUBBLE_TYPE(Bullet, "Bullet", engine::Component) {
    type.Field("damage", &Bullet::damage);
    type.Field("radius", &Bullet::radius);
    type.Field("explosionPrefab", &Bullet::explosionPrefab);
    type.Field("audioExplosion", &Bullet::audioExplosion);
}

}  // namespace game
