/*
 * Runs the fixed physics step, holds the gravity in force and answers overlap and cast queries.
 * Queries and the step call SyncTransforms before they use the worlds, so they see transforms and
 * bodies changed since the last step. A query gathers from the worlds of the active and the
 * survivor scene into one list, then sorts it by distance and, for equal distances, by creation
 * serial, so the result does not depend on which world reported first. Refused input is logged and
 * gives an empty result.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldQueries.h"

namespace engine {

namespace {

// Empty means that the project's gravity applies. Being static it outlives a Runtime, so the
// Shutdown system empties it.
std::optional<Vec3>& GravityOverride() {
    static std::optional<Vec3> gravity;
    return gravity;
}

// Queries never cast further than this, so infinite distances stay finite for Bullet.
constexpr float kMaxCast = 1e6f;

std::vector<PhysicsWorld*> QueryWorlds() {
    std::vector<PhysicsWorld*> worlds;
    if (!Runtime::HasCurrent()) return worlds;
    Runtime& rt = Runtime::Current();
    if (auto* w = rt.ActiveScene().FindExtension<PhysicsWorld>()) worlds.push_back(w);
    // The same world must not be asked twice, or its colliders would appear twice.
    if (auto* w = rt.SurvivorScene().FindExtension<PhysicsWorld>(); w && (worlds.empty() || worlds[0] != w))
        worlds.push_back(w);
    return worlds;
}

}  // namespace

void Physics::RegisterSystems() {
    Runtime::RegisterSystem(Runtime::Phase::FixedStep, 0, "physics",
                            [](Runtime& rt) { Physics::Step(rt, Time::FixedDeltaTime()); });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "physics",
                            [](Runtime&) { GravityOverride().reset(); });
}

Vec3 Physics::Gravity() {
    return GravityOverride() ? *GravityOverride() : ProjectSettings::Get().gravity;
}

void Physics::SetGravity(const Vec3& gravity) {
    if (!bullet::Finite(gravity)) {
        Log::Error("Physics: non-finite gravity refused");
        return;
    }
    GravityOverride() = gravity;
    for (PhysicsWorld* w : PhysicsWorld::All()) w->SetGravity(gravity);
}

void Physics::SyncTransforms() {
    PhysicsWorld::ApplyMovedTransforms(false);
    for (PhysicsWorld* w : PhysicsWorld::All()) w->ProcessQueue();
}

// Each phase finishes for both worlds before the next begins. Callbacks run in DispatchEvents and
// may change objects in either world, so the events of both must be collected first.
void Physics::Step(Runtime& runtime, float dt) {
    SyncTransforms();
    std::vector<PhysicsWorld*> worlds;
    if (auto* w = runtime.ActiveScene().FindExtension<PhysicsWorld>()) worlds.push_back(w);
    if (auto* w = runtime.SurvivorScene().FindExtension<PhysicsWorld>()) worlds.push_back(w);
    if (worlds.empty()) return;
    for (PhysicsWorld* w : worlds) w->Simulate(dt);
    for (PhysicsWorld* w : worlds) w->WriteBack();
    // Bodies following the written-back poses (triggers on dynamic bodies, kinematic
    // children) catch up now; the dynamic bodies themselves are not teleported.
    PhysicsWorld::ApplyMovedTransforms(true);
    for (PhysicsWorld* w : worlds) w->CollectEvents();
    for (PhysicsWorld* w : worlds) w->DispatchEvents();
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              bool includeTriggers) {
    std::vector<Collider*> result;
    if (!bullet::Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Error("Physics: OverlapSphere with a non-finite centre or a bad radius (", radius, ") refused");
        return result;
    }
    SyncTransforms();
    std::vector<WorldQueries::Found> found;
    for (PhysicsWorld* w : QueryWorlds()) w->Queries().Overlap(center, radius, mask, includeTriggers, found);
    // Example: distances 0.5 (serial 9), 0.5 (serial 4) and 0.2 (serial 12) come out as serials
    // 12, 4, 9.
    std::sort(found.begin(), found.end(), [](const WorldQueries::Found& a, const WorldQueries::Found& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.serial < b.serial;
    });
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.collider);
    return result;
}

// Shared by the sphere and ray queries; the last argument names the caller in the log. Hits are
// added to the list given, so callers pass an empty one.
bool Physics::Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, LayerMask mask,
                   bool includeTriggers, std::vector<RaycastHit>& hits, const char* what) {
    if (!bullet::Finite(origin) || !bullet::Finite(direction) || !std::isfinite(radius) || radius < 0 ||
        std::isnan(maxDistance)) {
        Log::Error("Physics: ", what, " with non-finite input or a bad radius (", radius, ") refused");
        return false;
    }
    const float length = glm::length(direction);
    // A direction too short to have a heading, or a negative distance, hits nothing and is not
    // logged.
    if (length < 1e-9f || maxDistance < 0) return false;
    // The distance counts in world units whatever the direction's length: (0,0,2) with a maximum
    // of 5 casts 5 units, not 10.
    const Vec3 dir = direction / length;
    // Infinity passes the check above and becomes kMaxCast here.
    const float distance = std::min(maxDistance, kMaxCast);
    SyncTransforms();
    for (PhysicsWorld* w : QueryWorlds())
        w->Queries().Cast(origin, dir, radius, distance, mask, includeTriggers, hits);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->Serial() < b.collider->Serial();
    });
    return !hits.empty();
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, bool includeTriggers) {
    std::vector<RaycastHit> hits;
    if (!Cast(origin, radius, direction, maxDistance, mask, includeTriggers, hits, "SphereCast"))
        return false;
    // The list is sorted, so the first is the nearest; on a miss the caller's hit keeps its old
    // value.
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, bool includeTriggers) {
    std::vector<RaycastHit> hits;
    // A ray is a sphere cast of radius 0.
    if (!Cast(origin, 0, direction, maxDistance, mask, includeTriggers, hits, "Raycast")) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, bool includeTriggers) {
    std::vector<RaycastHit> hits;
    // The returned flag is not needed: on refusal or a miss the list is empty.
    Cast(origin, 0, direction, maxDistance, mask, includeTriggers, hits, "RaycastAll");
    return hits;
}

}  // namespace engine
