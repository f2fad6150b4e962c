/*
 * SetEnableRagdoll is the main switch: it hands the skeleton to physics or back to animation by
 * changing bodies, colliders, animator and rig together, then deals with the detachable parts. The
 * narrower setters it builds on also work alone. All of them walk the rigidbodies list, which
 * comes from the saved field or from FindObjects, and pass over empty references. RemoveAll strips
 * the bones that list names.
 */
#include "game/fx/FXRagdoll.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/reflect/Codec.h"
#include "game/fx/FXUtils.h"

namespace game {

void FXRagdoll::SetEnableRagdoll(bool value) {
    enableRagdoll = value;
    // Both bone settings are the reverse of the switch, so they overwrite what a separate call to
    // SetIsKinematic or SetIsTrigger had chosen.
    SetIsKinematic(!value);
    SetIsTrigger(!value);
    // An animator left running would go on writing bone poses against the physics result.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(!value);
    if (engine::Rig* rig = rigBuilder.Get()) rig->SetEnabled(!value);
    if (value) {
        for (const engine::Ref<engine::SceneObject>& ref : detachableObjects) {
            engine::SceneObject* part = ref.Get();
            if (!part) continue;
            // The parts are hidden once they have flown off: a second switch copies nothing.
            if (!part->ActiveSelf()) break;
            // Cloned before the part is hidden further down, so that the copy is made from an
            // active object.
            engine::SceneObject* copy = engine::Clone(*part);
            if (!copy) continue;
            // Without its FXUtils the copy no longer runs that component's timers, so they cannot
            // stop it or remove it from the scene.
            if (FXUtils* utils = copy->GetComponent<FXUtils>()) engine::Destroy(utils);
            // A kinematic body ignores gravity and forces, so the copy would hang in the air if it
            // kept that setting.
            if (auto* body = copy->GetComponent<engine::RigidBody>()) body->SetIsKinematic(false);
            // Set as a world pose, so the copy starts where the part was seen, whatever its parent
            // is.
            copy->transform.SetPositionAndRotation(part->transform.Position(), part->transform.Rotation());
            part->SetActive(false);
        }
    } else {
        // Copies thrown off earlier stay where they lie.
        for (const engine::Ref<engine::SceneObject>& ref : detachableObjects)
            if (engine::SceneObject* part = ref.Get()) part->SetActive(true);
    }
}

void FXRagdoll::SetIsKinematic(bool value) {
    isKinematic = value;
    for (const engine::Ref<engine::RigidBody>& ref : rigidbodies)
        if (engine::RigidBody* body = ref.Get()) body->SetIsKinematic(value);
}

// Switches one collider per bone, looked up on the body's own object; colliders on child objects
// keep their setting.
void FXRagdoll::SetIsTrigger(bool value) {
    isTrigger = value;
    for (const engine::Ref<engine::RigidBody>& ref : rigidbodies)
        if (engine::RigidBody* body = ref.Get())
            if (auto* collider = body->Owner().GetComponent<engine::Collider>())
                collider->SetIsTrigger(value);
}

void FXRagdoll::SetLayerName(const std::string& value) {
    layerName = value;
    const int layer = engine::Layers::NameToLayer(value);
    // A name that matches no layer is still stored, but the bones stay on the layer they had.
    if (layer < 0) return;
    for (const engine::Ref<engine::RigidBody>& ref : rigidbodies)
        if (engine::RigidBody* body = ref.Get()) body->Owner().SetLayer(layer);
}

void FXRagdoll::SetCollisionDetecionMode(engine::RigidBody::CollisionDetection value) {
    collisionDetecionMode = value;
    for (const engine::Ref<engine::RigidBody>& ref : rigidbodies)
        if (engine::RigidBody* body = ref.Get()) body->SetCollisionDetectionMode(value);
}

void FXRagdoll::FindObjects() {
    // With a root the list is emptied and filled again, so repeated calls do not list a body
    // twice. Without one, a list filled by hand is kept.
    if (engine::SceneObject* root = rigRoot.Get()) {
        rigidbodies.clear();
        for (engine::RigidBody* body : root->GetComponentsInChildren<engine::RigidBody>(true))
            rigidbodies.emplace_back(body);
    }
    if (!animator) animator = GetComponent<engine::Animator>();
}

// Takes the bodies from the rigidbodies list, so bones that were never listed keep their physics
// parts. The list itself is not cleared.
void FXRagdoll::RemoveAll() {
    for (const engine::Ref<engine::RigidBody>& ref : rigidbodies) {
        engine::RigidBody* body = ref.Get();
        if (!body) continue;
        // Taken while the body still exists, since the body is the way to its object and is
        // destroyed last.
        engine::SceneObject& bone = body->Owner();
        if (auto* collider = bone.GetComponent<engine::Collider>()) engine::DestroyImmediate(collider);
        // The joint goes before the body it works on, so no joint is left behind without one.
        if (auto* joint = bone.GetComponent<engine::Joint>()) engine::DestroyImmediate(joint);
        engine::DestroyImmediate(body);
    }
}

RUBBLE_TYPE(FXRagdoll, "FXRagdoll", engine::Component) {
    type.Field("animator", &FXRagdoll::animator);
    type.Field("rigBuilder", &FXRagdoll::rigBuilder);
    type.Field("rigidbodies", &FXRagdoll::rigidbodies);
    type.Field("detachableObjects", &FXRagdoll::detachableObjects);
    type.Field("rigRoot", &FXRagdoll::rigRoot);
    // Loaded as plain fields, these values reach the bones only when one of the setters runs.
    type.Field("isKinematic", &FXRagdoll::isKinematic);
    type.Field("isTrigger", &FXRagdoll::isTrigger);
    type.Field("layerName", &FXRagdoll::layerName);
    type.Field("collisionDetecionMode", &FXRagdoll::collisionDetecionMode);
    type.Method("SetEnableRagdoll", &FXRagdoll::SetEnableRagdoll);
    type.Method("SetIsKinematic", &FXRagdoll::SetIsKinematic);
    type.Method("SetIsTrigger", &FXRagdoll::SetIsTrigger);
    type.Method("SetLayerName", &FXRagdoll::SetLayerName);
    type.Method("FindObjects", &FXRagdoll::FindObjects);
    type.Method("RemoveAll", &FXRagdoll::RemoveAll);
}

}  // namespace game
