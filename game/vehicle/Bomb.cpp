/*
 * Exploding sweeps a sphere around the object's own position and turns what it finds on the
 * "Building" layer into falling debris: the body stops being kinematic and the object changes
 * layer. Once the sweep is finished, the explosion component on the same object gets this bomb's
 * radius and force range and goes off.
 */
#include "game/vehicle/Bomb.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "engine/render/StaticBatch.h"
#include "game/fx/FXExplosion.h"

namespace game {

void Bomb::Explode() {
    ProcessDestruction(GetTransform().Position());
}

void Bomb::ProcessDestruction(const engine::Vec3& hitPos) {
    const int building = engine::Layers::NameToLayer("Building");
    const int debris = engine::Layers::NameToLayer("Debris");
    for (engine::Collider* c : engine::Physics::OverlapSphere(hitPos, radius)) {
        engine::SceneObject& o = c->Owner();
        if (building < 0 || o.Layer() != building) continue;
        if (engine::RigidBody* body = c->AttachedRigidbody()) body->SetIsKinematic(false);
        // The new layer also marks the object as handled: another of its colliders met later in
        // the sweep fails the "Building" test above.
        o.SetLayer(debris);
        // A piece of its building's merged mesh draws itself from now on, where it falls.
        if (engine::Transform* parent = o.transform.Parent())
            if (auto* batch = parent->Owner().GetComponentInParent<engine::StaticBatch>()) batch->Release(o);
    }
    // The blast has to follow the loop, since a body that is still kinematic does not respond to
    // forces.
    if (FXExplosion* blast = GetComponent<FXExplosion>()) {
        blast->radius = radius;
        blast->forceRange = forceRange;
        blast->Explode();
    }
}

RUBBLE_TYPE(Bomb, "Bomb", engine::Component) {
    type.Field("radius", &Bomb::radius);
    type.Field("forceRange", &Bomb::forceRange);
    type.Method("Explode", &Bomb::Explode);
}

}  // namespace game
