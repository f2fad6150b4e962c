#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace engine {
class Animator;
class Rig;
class SceneObject;
}  // namespace engine

namespace game {

// Turns an animated character into a physics ragdoll and back. Animated: its bones' bodies
// are kinematic, their colliders triggers, the animator and the rig run. Ragdoll: the bodies
// fall under physics with solid colliders, the animator and the rig stop, and the detachable
// parts fly off as loose copies (once: the parts themselves are hidden afterwards).
class FXRagdoll : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rig> rigBuilder;
    // The bones.
    std::vector<engine::Ref<engine::RigidBody>> rigidbodies;
    std::vector<engine::Ref<engine::SceneObject>> detachableObjects;
    // Where FindObjects looks for bones.
    engine::Ref<engine::SceneObject> rigRoot;
    // The last values written through the properties below.
    bool isKinematic = false;
    bool isTrigger = false;
    std::string layerName;
    engine::RigidBody::CollisionDetection collisionDetecionMode =
        engine::RigidBody::CollisionDetection::Discrete;

    bool EnableRagdoll() const { return enableRagdoll; }
    void SetEnableRagdoll(bool value);
    // Each stores the value and applies it to every listed bone.
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    const std::string& LayerName() const { return layerName; }
    void SetLayerName(const std::string& value);
    engine::RigidBody::CollisionDetection CollisionDetecionMode() const { return collisionDetecionMode; }
    void SetCollisionDetecionMode(engine::RigidBody::CollisionDetection value);

    // Set-up tools: list every body under rigRoot (and take the animator beside this one when
    // none is set); strip the bones of their colliders, joints and bodies at once.
    void FindObjects();
    void RemoveAll();

private:
    bool enableRagdoll = false;
};

}  // namespace game
