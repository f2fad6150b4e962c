/*
 * Runs overlap and cast queries in two passes. Bullet's broadphase first fills candidates_ with
 * objects whose bounding boxes come near the query; ForEachCollider then unfolds each object into
 * its colliders, which are filtered by layer and trigger flag before the exact test. Both queries
 * share candidates_ and clear it at their start, so one instance cannot run two queries at the
 * same time. Results are added to the caller's list, which is not cleared here.
 */
#include "engine/physics/WorldQueries.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeQuery.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // True asks for the search to go on, since all candidates are wanted and not just the
        // first.
        return true;
    }
};

struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

WorldQueries::WorldQueries(btBroadphaseInterface& broadphase) : broadphase_(&broadphase) {}

// Calls fn(collider, world pose of its shape) for each collider a Bullet object stands for:
// the collider of its own object, or every solid collider of a body.
template <class Fn>
void WorldQueries::ForEachCollider(const btCollisionObject* object, Fn&& fn) {
    const PhysicsProxy* p = PhysicsProxy::Of(object);
    if (!p) return;
    // A proxy may name a body while the object at hand is not that body's own, so the pointers are
    // compared before the body's solids are used.
    if (p->body && p->body->body_.get() == object) {
        const RigidBody& b = *p->body;
        const btTransform& t = object->getWorldTransform();
        if (b.compound_) {
            // Child i of the compound belongs to solids_[i], so the two must keep the same order,
            // and an empty slot is skipped without shifting the indices.
            for (size_t i = 0; i < b.solids_.size(); ++i)
                if (b.solids_[i]) fn(*b.solids_[i], t * b.compound_->getChildTransform(static_cast<int>(i)));
        } else if (!b.solids_.empty() && b.solids_[0]) {
            fn(*b.solids_[0], t);
        }
        return;
    }
    if (p->collider) fn(*p->collider, object->getWorldTransform());
}

void WorldQueries::Overlap(const Vec3& center, float radius, LayerMask mask, bool includeTriggers,
                           std::vector<Found>& out) {
    candidates_.clear();
    AabbCollector collector;
    collector.out = &candidates_;
    broadphase_->aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), collector);
    for (const btCollisionObject* object : candidates_) {
        ForEachCollider(object, [&](Collider& c, const btTransform& pose) {
            // The owner's layer and the trigger flag belong to the collider, so the colliders of
            // one body are filtered one by one.
            if (!mask.Contains(c.Owner().Layer()) || (!includeTriggers && c.isTrigger_)) return;
            const Vec3 shapeCenter = FromBt(pose.getOrigin());
            const bool hit = c.ShapeKind() == Collider::Shape::Box
                                 ? ShapeQuery::SphereOverlapsBox(center, radius, shapeCenter,
                                                                 FromBt(pose.getRotation()), c.dims_)
                                 : ShapeQuery::SphereOverlapsSphere(center, radius, shapeCenter, c.dims_.x);
            // The distance runs to the shape's centre, not to its surface.
            if (hit) out.push_back({glm::length(shapeCenter - center), c.Serial(), &c});
        });
    }
}

void WorldQueries::Cast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                        LayerMask mask, bool includeTriggers, std::vector<RaycastHit>& out) {
    candidates_.clear();
    RayCollector collector;
    collector.out = &candidates_;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * maxDistance);
    // The broadphase walks its trees with the ray's inverse direction precomputed.
    const btVector3 dir = ToBt(direction);
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge finite inverse instead of a division by zero, and m_signs
        // tells the box test which side of a box the ray reaches first.
        collector.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0;
    }
    // For a unit direction this equals maxDistance: (0, 0, 1) over 10 units gives 10.
    collector.m_lambda_max = dir.dot(to - from);
    // The extents widen the tested boxes by the radius, so that a sphere whose centre passes
    // beside a box is not lost before the exact test.
    broadphase_->rayTest(from, to, collector, btVector3(-radius, -radius, -radius),
                         btVector3(radius, radius, radius));
    for (const btCollisionObject* object : candidates_) {
        ForEachCollider(object, [&](Collider& c, const btTransform& pose) {
            if (!mask.Contains(c.Owner().Layer()) || (!includeTriggers && c.isTrigger_)) return;
            const Vec3 shapeCenter = FromBt(pose.getOrigin());
            ShapeQuery::Hit hit;
            const bool ok = c.ShapeKind() == Collider::Shape::Box
                                ? ShapeQuery::CastBox(origin, direction, radius, maxDistance, shapeCenter,
                                                      FromBt(pose.getRotation()), c.dims_, hit)
                                : ShapeQuery::CastSphere(origin, direction, radius, maxDistance, shapeCenter,
                                                         c.dims_.x, hit);
            if (ok) out.push_back({hit.point, hit.normal, hit.distance, &c, c.body_});
        });
    }
}

}  // namespace engine
