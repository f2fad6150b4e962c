#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDbvtBroadphase;

namespace engine {

class BodyMirror;
class BulletWorld;
class Joint;
class JointMirror;
class Collider;
class ContactTracker;
class RigidBody;
class WorldQueries;
struct PhysicsProxy;

// The physics of one scene: a Bullet world mirroring the scene's colliders and bodies.
// Four parts share the Bullet world it owns: the mirror keeps Bullet's objects in step
// with the colliders and bodies (BodyMirror) and another its constraints with the joints
// (JointMirror), the contact tracker turns Bullet's contacts into trigger and collision
// events (ContactTracker), and the queries look things up in its broadphase (WorldQueries). Reached as
// scene.Extension<PhysicsWorld>(); stepped by the frame loop through Physics.
class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& GetScene() const { return *scene_; }
    // Diagnostics for tests and benchmarks.
    int BulletObjectCount() const;
    int MovingBulletBodyCount() const;  // bodies Bullet walks every step
    size_t TrackedPairCount() const;
    size_t DynamicBodyCount() const;
    int ConstraintCount() const;  // joints holding bodies together in Bullet
    // How often the mirror had to redo Bullet's work, since the world was made. Moving and
    // turning never count; only changes of shape, size, flags or bodies do.
    struct Counters {
        int64_t shapeBuilds = 0;     // collision shapes made from colliders
        int64_t bodyBuilds = 0;      // bodies brought up to date with their colliders and flags
        int64_t proxyRefreshes = 0;  // broadphase entries remade (their pairs and manifolds dropped)
    };
    const Counters& GetCounters() const { return counters_; }
    void SetGravity(const Vec3& gravity);

    // Every live world, oldest first.
    static const std::vector<PhysicsWorld*>& All();
    // The nearest enabled RigidBody on the collider's object or its ancestors.
    static RigidBody* FindAttachedBody(const Collider& collider);
    // Whether two Bullet objects may touch (layers, triggers, bodies).
    static bool ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b);

    // Pushes the poses of moved objects to their worlds; `writeBack` marks the moves the
    // worlds made themselves (dynamic bodies), which must not count as teleports.
    static void ApplyMovedTransforms(bool writeBack);
    // Applies every pending component change (joins, leaves, shape and flag changes).
    void ProcessQueue();

    // One physics step, in the order the frame loop runs it for all worlds together:
    // simulate, write dynamic poses back, collect the contact changes, then tell the
    // components (after every world has collected).
    void Simulate(float dt);
    void WriteBack();
    void CollectEvents();
    void DispatchEvents();

    WorldQueries& Queries() { return *queries_; }

private:
    friend class BodyMirror;
    friend class Collider;
    friend class Joint;
    friend class JointMirror;
    friend class RigidBody;
    BodyMirror& Mirror() { return *mirror_; }
    JointMirror& Joints() { return *joints_; }

    struct PairFilter;

    Scene* scene_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<BodyMirror> mirror_;
    std::unique_ptr<JointMirror> joints_;
    std::unique_ptr<WorldQueries> queries_;
    Counters counters_;
};

}  // namespace engine
