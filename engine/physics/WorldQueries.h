#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionObject;
class btTransform;

namespace engine {

class Collider;

// The queries of one world: the broadphase finds the objects near a sphere or a swept
// sphere, and each collider of those is tested exactly (ShapeQuery). Results are appended
// unsorted; Physics merges the worlds and orders them.
class WorldQueries {
public:
    explicit WorldQueries(btBroadphaseInterface& broadphase);

    struct Found {
        float distance;
        uint64_t serial;
        Collider* collider;
    };
    void Overlap(const Vec3& center, float radius, LayerMask mask, bool includeTriggers,
                 std::vector<Found>& out);
    void Cast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance, LayerMask mask,
              bool includeTriggers, std::vector<RaycastHit>& out);

private:
    template <class Fn>
    static void ForEachCollider(const btCollisionObject* object, Fn&& fn);

    btBroadphaseInterface* broadphase_;
    std::vector<const btCollisionObject*> candidates_;
};

}  // namespace engine
