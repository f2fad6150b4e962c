#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace engine {

class Collider;
class RigidBody;
struct PhysicsProxy;

// The touching collider pairs of one world, and the trigger and collision events they make.
// After each step it reads Bullet's contact manifolds, compares the pairs with those of the
// step before (enter, stay, exit) and, once every world has collected, tells the components
// of both sides. Pairs and events are ordered by the colliders' creation serials, never by
// addresses, so the same game replays the same events.
class ContactTracker {
public:
    explicit ContactTracker(btCollisionDispatcher& dispatcher);
    ContactTracker(const ContactTracker&) = delete;
    ContactTracker& operator=(const ContactTracker&) = delete;

    size_t PairCount() const { return pairs_.size(); }
    // Reads this step's touches and queues the events they make. Bullet objects awake during
    // the step carry `stamp` as their second user index (BodyMirror::BeforeStep).
    void Collect(int stamp);
    // Tells the components about the queued events.
    void Dispatch();
    // Forgets a collider that left the world; its entered trigger pairs exit (told at once,
    // or after the event being told when a callback made it leave). `formerBody` is the body
    // it was attached to, which the exits report.
    void Purge(Collider& c, bool sendExits, RigidBody* formerBody);

private:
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
    // A pair touching in one manifold this step.
    struct Touch {
        PairKey key;
        Collider* lo;
        Collider* hi;
        int manifold;  // index in the dispatcher
    };

    Event MakeEvent(Event::Kind kind, const Pair& pair) const;
    // The pair's contact points in the touch's manifold.
    void AddContacts(const Touch& t, std::vector<RawContact>& out) const;
    // The Bullet object a collider is part of, and whether it was awake during the step.
    static const btCollisionObject* ObjectOf(const Collider& c);
    static bool Awake(const btCollisionObject* object, int stamp);
    // The collider of a proxy's object a contact point names (a body's child shape index).
    static Collider* ColliderOf(const PhysicsProxy& p, int childIndex);
    static Vec3 VelocityOf(const Collider& c);
    Pair* FindPair(const PairKey& key);
    void Dispatch(std::vector<Event>& events);
    void DeliverBothSides(const Event& e);
    void Deliver(const Event& e, bool loSide);

    btCollisionDispatcher* dispatcher_;
    std::vector<Pair> pairs_;     // touching pairs, sorted by key
    std::vector<Touch> touches_;  // scratch of Collect
    std::vector<Pair> next_;
    std::vector<Event> events_;         // collected, not yet dispatched
    std::vector<Event> deferredExits_;  // leaves caused by callbacks, told after the event
    int dispatchDepth_ = 0;
};

}  // namespace engine
