#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::FromBt;

namespace {

// Triggers report shapes that overlap or just touch; solid contacts count while the
// shapes are within a small gap, so resting bodies do not flicker in and out.
constexpr float kTriggerSlop = 0.0f;
constexpr float kContactSlop = 0.01f;

}  // namespace

ContactTracker::ContactTracker(btCollisionDispatcher& dispatcher) : dispatcher_(&dispatcher) {}

Vec3 ContactTracker::VelocityOf(const Collider& c) {
    const RigidBody* b = c.body_;
    if (!b || !b->body_) return Vec3(0);
    if (b->builtKinematic_) return b->Velocity();
    return b->activeBeforeStep_ ? b->preStepVelocity_ : Vec3(0);
}

ContactTracker::Event ContactTracker::MakeEvent(Event::Kind kind, const Pair& pair) const {
    Event e;
    e.kind = kind;
    e.key = pair.key;
    e.lo = pair.lo;
    e.hi = pair.hi;
    e.bodyLo = pair.lo->body_;
    e.bodyHi = pair.hi->body_;
    return e;
}

Collider* ContactTracker::ColliderOf(const PhysicsProxy& p, int childIndex) {
    if (p.collider) return p.collider;
    if (!p.body) return nullptr;
    const auto& solids = p.body->solids_;
    return childIndex >= 0 && childIndex < static_cast<int>(solids.size()) ? solids[childIndex] : nullptr;
}

const btCollisionObject* ContactTracker::ObjectOf(const Collider& c) {
    if (c.object_) return c.object_.get();
    return c.body_ ? c.body_->body_.get() : nullptr;
}

bool ContactTracker::Awake(const btCollisionObject* object, int stamp) {
    return object && object->getUserIndex2() == stamp;
}

void ContactTracker::AddContacts(const Touch& t, std::vector<RawContact>& out) const {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(t.manifold);
    const PhysicsProxy* pa = PhysicsProxy::Of(m->getBody0());
    const PhysicsProxy* pb = PhysicsProxy::Of(m->getBody1());
    const float slop = t.key.trigger ? kTriggerSlop : kContactSlop;
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > slop) continue;
        const Collider* ca = ColliderOf(*pa, pt.m_index0);
        const Collider* cb = ColliderOf(*pb, pt.m_index1);
        const bool swap = ca == t.hi;
        if ((swap ? cb : ca) != t.lo || (swap ? ca : cb) != t.hi) continue;
        // Bullet's normal points from the second object towards the first.
        const Vec3 normal = FromBt(pt.m_normalWorldOnB);
        out.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                       swap ? -normal : normal, pt.getDistance()});
    }
}

void ContactTracker::Collect(int stamp) {
    // The touching collider pairs of this step, one entry per pair and manifold. Contacts
    // between two objects that were both asleep through the step are as they were (Bullet
    // did not look at them), so their pairs are carried over unread: a level's worth of
    // resting debris costs one check per manifold. Contact points are read only for the
    // collisions that begin.
    touches_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        if (!Awake(m->getBody0(), stamp) && !Awake(m->getBody1(), stamp)) continue;
        const PhysicsProxy* pa = PhysicsProxy::Of(m->getBody0());
        const PhysicsProxy* pb = PhysicsProxy::Of(m->getBody1());
        if (!pa || !pb) continue;
        const bool trigger = pa->trigger || pb->trigger;
        if (!trigger && !pa->dynamic && !pb->dynamic) continue;
        const float slop = trigger ? kTriggerSlop : kContactSlop;
        const size_t firstOfManifold = touches_.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > slop) continue;
            Collider* ca = ColliderOf(*pa, pt.m_index0);
            Collider* cb = ColliderOf(*pb, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool swap = ca->Serial() > cb->Serial();
            Collider* lo = swap ? cb : ca;
            Collider* hi = swap ? ca : cb;
            const PairKey key{lo->Serial(), hi->Serial(), trigger};
            bool known = false;
            for (size_t k = firstOfManifold; k < touches_.size() && !known; ++k)
                known = touches_[k].key == key;
            if (!known) touches_.push_back({key, lo, hi, i});
            // Two single shapes make one pair per manifold: the other points add nothing.
            if (pa->collider && pb->collider) break;
        }
    }
    // Creation order, never addresses, decides the order of events.
    std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) {
        return a.key != b.key ? a.key < b.key : a.manifold < b.manifold;
    });

    // Compare with the pairs of the last step: new ones enter, old ones stay or exit.
    auto asleep = [stamp](const Pair& p) {
        return !Awake(ObjectOf(*p.lo), stamp) && !Awake(ObjectOf(*p.hi), stamp);
    };
    next_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < touches_.size()) {
        if (j == touches_.size() || (i < pairs_.size() && pairs_[i].key < touches_[j].key)) {
            Pair& p = pairs_[i++];
            if (asleep(p)) {
                // Still touching, unread: a trigger still reports the stay.
                if (p.key.trigger && p.entered) events_.push_back(MakeEvent(Event::Kind::Stay, p));
                next_.push_back(p);
                continue;
            }
            p.lo->pairCount_--;
            p.hi->pairCount_--;
            if (p.key.trigger && p.entered) events_.push_back(MakeEvent(Event::Kind::Exit, p));
            continue;
        }
        // The touches of one pair (one per manifold) sit side by side.
        const size_t first = j;
        while (j + 1 < touches_.size() && touches_[j + 1].key == touches_[first].key) ++j;
        const Touch& t = touches_[first];
        ++j;
        const bool isNew = i == pairs_.size() || t.key < pairs_[i].key;
        Pair p = isNew ? Pair{t.key, t.lo, t.hi, false} : pairs_[i++];
        if (isNew) {
            p.lo->pairCount_++;
            p.hi->pairCount_++;
        }
        if (p.key.trigger) {
            events_.push_back(MakeEvent(p.entered ? Event::Kind::Stay : Event::Kind::Enter, p));
        } else if (!p.entered) {
            Event e = MakeEvent(Event::Kind::Enter, p);
            for (size_t k = first; k < j; ++k) AddContacts(touches_[k], e.contacts);
            e.velocityLo = VelocityOf(*p.lo);
            e.velocityHi = VelocityOf(*p.hi);
            events_.push_back(std::move(e));
        }
        next_.push_back(p);
    }
    pairs_.swap(next_);
}

void ContactTracker::Dispatch() {
    std::vector<Event> events;
    events.swap(events_);
    Dispatch(events);
}

ContactTracker::Pair* ContactTracker::FindPair(const PairKey& key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, const PairKey& k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void ContactTracker::Dispatch(std::vector<Event>& events) {
    dispatchDepth_++;
    for (const Event& e : events) {
        if (!e.lo.Get() || !e.hi.Get()) continue;
        // A pair that ended while earlier callbacks ran has already been told it left.
        if (e.kind != Event::Kind::Exit) {
            Pair* p = FindPair(e.key);
            if (!p) continue;
            if (e.kind == Event::Kind::Enter) p->entered = true;
        }
        DeliverBothSides(e);
        // Leaves that these callbacks caused come after every receiver heard this event.
        while (!deferredExits_.empty()) {
            std::vector<Event> exits;
            exits.swap(deferredExits_);
            for (const Event& x : exits) DeliverBothSides(x);
        }
    }
    dispatchDepth_--;
}

void ContactTracker::DeliverBothSides(const Event& e) {
    Deliver(e, true);
    Deliver(e, false);
}

void ContactTracker::Deliver(const Event& e, bool loSide) {
    const Ref<Collider>& selfRef = loSide ? e.lo : e.hi;
    const Ref<Collider>& otherRef = loSide ? e.hi : e.lo;
    Collider* self = selfRef.Get();
    if (!self) return;

    Collision collision;
    const bool isCollision = !e.key.trigger;
    if (isCollision) {
        Collider* other = otherRef.Get();
        collision.collider = other;
        collision.rigidbody = (loSide ? e.bodyHi : e.bodyLo).Get();
        collision.relativeVelocity = loSide ? e.velocityLo - e.velocityHi : e.velocityHi - e.velocityLo;
        collision.contacts.reserve(e.contacts.size());
        for (const RawContact& rc : e.contacts)
            collision.contacts.push_back(
                {rc.point, loSide ? rc.normalTowardsLo : -rc.normalTowardsLo, rc.separation, self, other});
    }

    // Components are read afresh by index: callbacks may add some, and none is freed while
    // physics runs (destruction waits for the end of the frame). Both colliders are looked
    // up again before every call.
    auto tell = [&](const SceneObject& object) {
        for (size_t i = 0; i < object.Components().size(); ++i) {
            Component* comp = object.Components()[i].get();
            if (!comp->IsActiveAndEnabled()) continue;
            Collider* other = otherRef.Get();
            if (!other || !selfRef.Get()) return false;
            if (isCollision) {
                comp->OnCollisionEnter(collision);
                continue;
            }
            switch (e.kind) {
                case Event::Kind::Enter:
                    comp->OnTriggerEnter(*other);
                    break;
                case Event::Kind::Stay:
                    comp->OnTriggerStay(*other);
                    break;
                case Event::Kind::Exit:
                    comp->OnTriggerExit(*other);
                    break;
            }
        }
        return true;
    };
    // The collider's own object hears it, and the object of its body when that is another.
    const SceneObject& own = self->Owner();
    if (!tell(own)) return;
    if (RigidBody* body = (loSide ? e.bodyLo : e.bodyHi).Get(); body && &body->Owner() != &own)
        tell(body->Owner());
}

void ContactTracker::Purge(Collider& c, bool sendExits, RigidBody* formerBody) {
    if (c.pairCount_ == 0) return;
    std::vector<Event> exits;
    std::vector<Pair> kept;
    kept.reserve(pairs_.size());
    for (Pair& p : pairs_) {
        if (p.lo != &c && p.hi != &c) {
            kept.push_back(p);
            continue;
        }
        p.lo->pairCount_--;
        p.hi->pairCount_--;
        if (sendExits && p.key.trigger && p.entered) {
            Event e = MakeEvent(Event::Kind::Exit, p);
            (p.lo == &c ? e.bodyLo : e.bodyHi) = formerBody;
            exits.push_back(std::move(e));
        }
    }
    pairs_ = std::move(kept);
    if (exits.empty()) return;
    if (dispatchDepth_ > 0) {
        deferredExits_.insert(deferredExits_.end(), std::make_move_iterator(exits.begin()),
                              std::make_move_iterator(exits.end()));
    } else {
        Dispatch(exits);
    }
}

}  // namespace engine
