#pragma once

#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Runtime;

// Scene-wide physics: gravity and queries. Queries look at the active scene's world and
// the survivors' world, see every change made so far (pending transform moves are pushed
// first), and return results nearest first, ties in creation order.
class Physics {
public:
    // Plugs the world step into the fixed step (the physics room's registration).
    static void RegisterSystems();
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // From the project settings until set.
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);

    // Every collider whose shape overlaps the sphere, its own object's included.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                                LayerMask mask = LayerMask::All(),
                                                bool includeTriggers = true);
    // The first collider a sphere moving from `origin` along `direction` touches. Colliders
    // the sphere starts inside are not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::All(),
                           bool includeTriggers = true);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::All(),
                        bool includeTriggers = true);
    // Every collider the ray passes into, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = INFINITE_DISTANCE,
                                              LayerMask mask = LayerMask::All(), bool includeTriggers = true);

    // Pushes pending transform moves and component changes to every world. Steps and
    // queries do this themselves.
    static void SyncTransforms();
    // One physics step of the active and survivor scenes' worlds; the frame loop calls it
    // at the fixed step.
    static void Step(Runtime& runtime, float dt);

private:
    static bool Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                     LayerMask mask, bool includeTriggers, std::vector<RaycastHit>& hits, const char* what);
};

}  // namespace engine
