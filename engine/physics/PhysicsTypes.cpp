/*
 * Registers the scene types, then the physics components, and last the physics step, with a static
 * flag that turns repeated calls into no-ops.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneTypes.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call made during one of these registrations would
    // return at once instead of recursing.
    done = true;
    RegisterSceneTypes();
    BoxCollider::RegisterType();
    Collider::RegisterType();
    ConeTwistJoint::RegisterType();
    FixedJoint::RegisterType();
    HingeJoint::RegisterType();
    Joint::RegisterType();
    RigidBody::RegisterType();
    SphereCollider::RegisterType();
    Physics::RegisterSystems();
}

}  // namespace engine
