/*
 * An explosion is one call that turns a sphere query into physics pushes and a camera impulse,
 * made from OnStart or through the reflected Explode method. The centre is worked out once in
 * world space and serves both the query and the force, so the fall-off matches the sphere that
 * picked the bodies. Only the push count is kept between calls.
 */
#include "game/fx/FXExplosion.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/util/VectorUtils.h"

namespace game {

void FXExplosion::OnStart() {
    if (explodeOnStart) Explode();
}

void FXExplosion::Explode() {
    const engine::Vec3 centre = GetTransform().TransformPoint(offset);
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, radius, layerMask)) {
        engine::RigidBody* body = c->AttachedRigidbody();
        // Colliders with no body attached cannot be pushed and do not add to pushCount.
        if (!body) continue;
        // A continuous force over the next physics step, not an impulse.
        body->AddExplosionForce(VectorUtils::Random(forceRange), centre, radius, upward,
                                engine::RigidBody::ForceMode::Force);
        ++pushCount;
    }
    // Reached even when the sphere was empty, so the camera shakes for a blast that moved nothing.
    if (auto* shake = GetComponent<engine::ImpulseSource>()) shake->GenerateImpulse();
}

RUBBLE_TYPE(FXExplosion, "FXExplosion", engine::Component) {
    type.Field("layerMask", &FXExplosion::layerMask);
    type.Field("explodeOnStart", &FXExplosion::explodeOnStart);
    type.Field("offset", &FXExplosion::offset);
    type.Field("radius", &FXExplosion::radius);
    type.Field("forceRange", &FXExplosion::forceRange);
    type.Field("upward", &FXExplosion::upward);
    type.Method("Explode", &FXExplosion::Explode);
}

}  // namespace game
