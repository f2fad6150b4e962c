/*
 * Reads the PhysicsProxy back from a Bullet object's user pointer without a check, so that pointer
 * must hold a PhysicsProxy or null.
 */
#include "engine/physics/PhysicsProxy.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

const PhysicsProxy* PhysicsProxy::Of(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine
