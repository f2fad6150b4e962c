#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDbvtBroadphase;
class btConstraintSolver;
class btRigidBody;

namespace engine {

class BulletWorld;
class Collider;
class Component;
class RigidBody;
class SceneObject;
struct PhysicsProxy;

// The physics of one scene: a Bullet world mirroring the scene's colliders and bodies.
// Components join and leave it themselves (OnEnable, OnDisable, destruction) and report
// their changes; the world applies them in one batch before the next step or query, and
// pushes only the transforms that moved, so resting objects cost nothing per step.
// Reached as scene.Extension<PhysicsWorld>(); stepped by the frame loop through Physics.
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
    size_t TrackedPairCount() const { return pairs_.size(); }
    size_t DynamicBodyCount() const { return dynamics_.size(); }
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

    // Queries; results are appended.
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
    friend class Collider;
    friend class RigidBody;

    struct PairKey {
        uint64_t lo = 0, hi = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey key;
        Collider* lo = nullptr;  // the collider with the lower creation serial
        Collider* hi = nullptr;
        bool entered = false;
    };
    struct RawContact {
        Vec3 point;
        Vec3 normalTowardsLo;
        float separation;
    };
    struct Event {
        enum class Kind { Enter, Stay, Exit };
        Kind kind = Kind::Enter;
        PairKey key;
        Ref<Collider> lo, hi;
        Ref<RigidBody> bodyLo, bodyHi;     // the bodies each collider was attached to
        std::vector<RawContact> contacts;  // collisions only
        Vec3 velocityLo{0}, velocityHi{0};
    };
    struct PairFilter;

    // Component entry points.
    void Register(Collider& c);
    void Unregister(Collider& c, bool sendExits);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Queue(Collider& c);
    void Queue(RigidBody& b);
    void OnMoved(Collider& c, bool writeBack);
    void OnMoved(RigidBody& b, bool writeBack);
    void Activate(btRigidBody* body);

    void ResolveCollider(Collider& c);
    void ResolveBody(RigidBody& b);
    bool RebuildShape(Collider& c);
    void BuildOwnObject(Collider& c, RigidBody* body);
    bool MovedWithinBody(const Collider& c, const RigidBody& body);
    void RemoveOwnObject(Collider& c);
    void SetAttachment(Collider& c, RigidBody* body);
    void DropMember(Collider& c);
    void RemoveBodyObject(RigidBody& b);
    void AddDynamic(RigidBody& b);
    void RemoveDynamic(RigidBody& b);
    void Wake(Collider& c, bool justCreated);
    void PurgePairs(Collider& c, bool sendExits, RigidBody* formerBody);
    Event MakeEvent(Event::Kind kind, const Pair& pair) const;
    Vec3 VelocityOf(const Collider& c) const;
    Pair* FindPair(const PairKey& key);
    void Dispatch(std::vector<Event>& events);
    void DeliverBothSides(const Event& e);
    void Deliver(const Event& e, bool loSide);
    void CollectCandidates(const Vec3& min, const Vec3& max, std::vector<const btCollisionObject*>& out);
    template <class Fn>
    void ForEachCollider(const btCollisionObject* object, Fn&& fn);

    Scene* scene_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    btDbvtBroadphase* bulletBroadphase_ = nullptr;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<BulletWorld> bullet_;
    std::unique_ptr<PairFilter> filter_;

    std::vector<Ref<Component>> queue_;  // colliders and bodies to resolve, in order
    std::vector<std::unique_ptr<btCollisionShape>>
        graveyard_;                        // shapes Bullet may still read until the queue ends
    std::vector<RigidBody*> dynamics_;     // non-kinematic bodies, for write-back
    std::vector<Collider*> wokenStatics_;  // static objects awake for one step
    std::vector<Pair> pairs_;              // touching pairs, sorted by key
    struct Touch {
        PairKey key;
        Collider* lo;
        Collider* hi;
        int first, last;  // its contacts in contacts_
    };
    std::vector<Touch> touches_;  // scratch of CollectEvents
    std::vector<RawContact> contacts_;
    std::vector<Pair> next_;
    std::vector<Event> events_;         // collected, not yet dispatched
    std::vector<Event> deferredExits_;  // leaves caused by callbacks, told after the event
    int dispatchDepth_ = 0;
    int addedSinceRebuild_ = 0;
    int stepsSinceBulk_ = 0;
    bool processing_ = false;
};

}  // namespace engine
