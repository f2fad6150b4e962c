#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneTypes.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSceneTypes();
    BoxCollider::RegisterType();
    Collider::RegisterType();
    RigidBody::RegisterType();
    SphereCollider::RegisterType();
    Physics::RegisterSystems();
}

}  // namespace engine
