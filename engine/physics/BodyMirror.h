#pragma once

#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

class btCollisionShape;
class btDbvtBroadphase;
class btRigidBody;
class btTransform;

namespace engine {

class BulletWorld;
class Collider;
class Component;
class ContactTracker;
class PhysicsWorld;
class RigidBody;

// Keeps Bullet's objects in step with one world's colliders and bodies. Components join and
// leave (Register, Unregister) and report their changes (Queue); the mirror applies them in
// one batch before the next step or query (ProcessQueue): it builds shapes, gives a collider
// without a body an object of its own, and makes a body's solid colliders its shape. Moves
// of watched transforms reach it through ApplyMovedTransforms, and only those are pushed to
// Bullet, so resting objects cost nothing per step. After a step it writes the poses of
// dynamic bodies back to their transforms.
class BodyMirror {
public:
    BodyMirror(PhysicsWorld& world, BulletWorld& bullet, btDbvtBroadphase& broadphase,
               ContactTracker& contacts);
    ~BodyMirror();
    BodyMirror(const BodyMirror&) = delete;
    BodyMirror& operator=(const BodyMirror&) = delete;

    size_t DynamicBodyCount() const { return dynamics_.size(); }

    void Register(Collider& c);
    void Unregister(Collider& c, bool sendExits);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void Queue(Collider& c);
    void Queue(RigidBody& b);
    // Applies every pending change (joins, leaves, shape and flag changes).
    void ProcessQueue();
    // Wakes a moving body and puts it back among the bodies Bullet walks.
    void Activate(btRigidBody* body);
    void SetGravity(const Vec3& gravity);

    // Around Bullet's step: what the contacts need to know from before it, and the
    // objects woken for one step going back to sleep after it.
    void BeforeStep();
    // What BeforeStep marked the awake objects with.
    int Stamp() const { return stamp_; }
    void AfterStep();
    void WriteBack();

    // Pushes the poses of moved objects to their worlds; `writeBack` marks the moves the
    // worlds made themselves (dynamic bodies), which must not count as teleports.
    static void ApplyMovedTransforms(bool writeBack);
    // The nearest enabled RigidBody on the collider's object or its ancestors.
    static RigidBody* FindAttachedBody(const Collider& collider);

private:
    void OnMoved(Collider& c, bool writeBack);
    void OnMoved(RigidBody& b, bool writeBack);
    bool Mine(const Collider& c) const;
    bool Mine(const RigidBody& b) const;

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
    void SettleBroadphase();

    PhysicsWorld* world_;
    BulletWorld* bullet_;
    btDbvtBroadphase* broadphase_;
    ContactTracker* contacts_;

    std::vector<Ref<Component>> queue_;  // colliders and bodies to resolve, in order
    std::vector<std::unique_ptr<btCollisionShape>>
        graveyard_;                        // shapes Bullet may still read until the queue ends
    std::vector<RigidBody*> dynamics_;     // non-kinematic bodies, for write-back
    std::vector<Collider*> wokenStatics_;  // static objects awake for one step
    int addedInBatch_ = 0;                 // objects added to Bullet by this ProcessQueue
    int stamp_ = 0;
    bool processing_ = false;
};

}  // namespace engine
