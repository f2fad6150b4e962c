#include "engine/physics/BodyMirror.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/JointMirror.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::Finite;
using bullet::FromBt;
using bullet::ToBt;

namespace {

// Below these speeds for Bullet's deactivation time a body falls asleep. Bullet's
// defaults suit metre-sized props; our debris is smaller and would freeze mid-slide.
constexpr float kLinearSleep = 0.25f;
constexpr float kAngularSleep = 0.25f;
// Adding at least this many objects between steps counts as loading a level.
constexpr int kBulkAdd = 1000;

void Refuse(const Component& c, const char* what) {
    Log::Error("Physics: ", what, " on \"", c.Owner().name, "\" refused; its ", c.TypeName(),
               " keeps its previous pose");
}

bool ColliderPose(const Collider& c, btTransform& out) {
    const Transform& t = c.GetTransform();
    const Vec3 p = t.TransformPoint(c.LocalCenter());
    const Quat q = t.Rotation();
    if (!Finite(p) || !Finite(q)) {
        Refuse(c, "non-finite position or rotation");
        return false;
    }
    out = ToBt(p, q);
    return true;
}

bool ObjectPose(const RigidBody& b, btTransform& out) {
    const Transform& t = b.GetTransform();
    const Vec3 p = t.Position();
    const Quat q = t.Rotation();
    if (!Finite(p) || !Finite(q)) {
        Refuse(b, "non-finite position or rotation");
        return false;
    }
    out = ToBt(p, q);
    return true;
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// A turned transform's axis lengths come out a rounding step or two away from the scale it
// was built with; a real change of size is far bigger than this.
constexpr float kScaleTolerance = 1e-4f;

bool ScaleChanged(const Vec3& scale, const Vec3& builtScale) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(scale[i] - builtScale[i]) > kScaleTolerance * std::max(1.0f, std::fabs(builtScale[i])))
            return true;
    return false;
}

// A shape is rebuilt when its inputs changed; a non-finite scale keeps the old one (the
// move that caused it has been refused already).
bool NeedsShape(const Collider& c, const Vec3& builtScale, bool stale, bool hasShape) {
    if (stale || !hasShape) return true;
    const Vec3 scale = Collider::WorldScale(c.GetTransform());
    return Finite(scale) && ScaleChanged(scale, builtScale);
}

uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

BodyMirror::BodyMirror(PhysicsWorld& world, BulletWorld& bullet, btDbvtBroadphase& broadphase,
                       ContactTracker& contacts)
    : world_(&world), bullet_(&bullet), broadphase_(&broadphase), contacts_(&contacts) {}

BodyMirror::~BodyMirror() = default;

bool BodyMirror::Mine(const Collider& c) const {
    return c.world_ == world_;
}

bool BodyMirror::Mine(const RigidBody& b) const {
    return b.world_ == world_;
}

void BodyMirror::Activate(btRigidBody* body) {
    bullet_->Activate(body);
}

// ---------------------------------------------------------------------------------------
// Joining and leaving

void BodyMirror::Register(Collider& c) {
    if (c.world_ && !Mine(c)) c.world_->Mirror().Unregister(c, true);
    c.world_ = world_;
    c.registered_ = true;
    c.shapeStale_ = true;
    c.GetTransform().SetWatched(true);
    Queue(c);
}

void BodyMirror::Unregister(Collider& c, bool sendExits) {
    if (!Mine(c)) return;
    c.registered_ = false;
    c.queued_ = false;  // a stale queue entry finds it gone
    c.world_ = nullptr;
    RemoveOwnObject(c);
    if (c.member_) DropMember(c);
    // A body's Bullet shape may still read this one until the body is rebuilt.
    if (c.shape_) graveyard_.push_back(std::move(c.shape_));
    RigidBody* formerBody = c.body_;
    SetAttachment(c, nullptr);
    // Last, so callbacks see the collider already gone from the world.
    contacts_->Purge(c, sendExits, formerBody);
}

void BodyMirror::Register(RigidBody& b) {
    if (b.world_ && !Mine(b)) b.world_->Mirror().Unregister(b);
    b.world_ = world_;
    b.registered_ = true;
    b.GetTransform().SetWatched(true);
    Queue(b);
    // Colliders below may belong to this body now.
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>())
        if (Mine(*c) && c->registered_) Queue(*c);
}

void BodyMirror::Unregister(RigidBody& b) {
    if (!Mine(b)) return;
    b.registered_ = false;
    b.queued_ = false;
    b.world_ = nullptr;
    RemoveBodyObject(b);
}

void BodyMirror::Queue(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    queue_.emplace_back(&c);
}

void BodyMirror::Queue(RigidBody& b) {
    if (b.queued_) return;
    b.queued_ = true;
    queue_.emplace_back(&b);
}

void BodyMirror::ProcessQueue() {
    if (processing_) return;
    processing_ = true;
    // Resolving one entry may queue others (a body adopting or releasing colliders); that
    // settles after a few rounds.
    while (!queue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(queue_);
        for (auto& ref : batch) {
            Component* comp = ref.Get();
            if (auto* b = dynamic_cast<RigidBody*>(comp)) {
                b->queued_ = false;
                ResolveBody(*b);
            } else if (auto* c = dynamic_cast<Collider*>(comp)) {
                c->queued_ = false;
                ResolveCollider(*c);
            }
        }
    }
    graveyard_.clear();
    if (addedInBatch_ >= kBulkAdd) SettleBroadphase();
    addedInBatch_ = 0;
    processing_ = false;
}

void BodyMirror::SettleBroadphase() {
    // Bullet files an object into its tree of still objects once two of its passes went by
    // without the object moving, every such object in one pass. After a level's worth of
    // objects arrived at once, those two passes happen now, as part of the load, rather than
    // as a long first step.
    btDispatcher* dispatcher = bullet_->getDispatcher();
    for (int i = 0; i < btDbvtBroadphase::STAGECOUNT; ++i) broadphase_->calculateOverlappingPairs(dispatcher);
}

void BodyMirror::SetAttachment(Collider& c, RigidBody* body) {
    if (c.body_ == body) return;
    if (c.body_) EraseValue(c.body_->attached_, &c);
    c.body_ = body;
    if (body) body->attached_.push_back(&c);
}

void BodyMirror::DropMember(Collider& c) {
    RigidBody* b = c.body_;
    if (b && c.member_) {
        const int index = c.childIndex_;
        if (index >= 0 && index < static_cast<int>(b->solids_.size()) && b->solids_[index] == &c)
            b->solids_[index] = nullptr;
        if (b->proxy_.collider == &c) b->proxy_.collider = nullptr;
        if (b->registered_ && Mine(*b)) Queue(*b);
    }
    c.member_ = false;
    c.childIndex_ = -1;
}

// ---------------------------------------------------------------------------------------
// Colliders

bool BodyMirror::RebuildShape(Collider& c) {
    world_->counters_.shapeBuilds++;
    const Vec3 scale = Collider::WorldScale(c.GetTransform());
    if (!Finite(scale)) {
        Refuse(c, "non-finite scale");
        return false;
    }
    const Vec3 dims = c.ScaledDimensions(scale);
    std::unique_ptr<btCollisionShape> shape;
    if (c.ShapeKind() == Collider::Shape::Box) {
        auto box = std::make_unique<btBoxShape>(ToBt(dims));
        // Bullet keeps its margin inside the box; thin boxes need a thinner one.
        box->setMargin(std::min(0.04f, 0.5f * std::min({dims.x, dims.y, dims.z})));
        shape = std::move(box);
    } else {
        shape = std::make_unique<btSphereShape>(dims.x);
    }
    if (c.shape_) graveyard_.push_back(std::move(c.shape_));
    c.shape_ = std::move(shape);
    c.builtScale_ = scale;
    c.dims_ = dims;
    c.shapeStale_ = false;
    return true;
}

void BodyMirror::ResolveCollider(Collider& c) {
    if (!c.registered_ || !Mine(c)) return;
    RigidBody* body = FindAttachedBody(c);
    // A body enabled later in the same activation adopts the collider when it joins.
    if (body && (!body->registered_ || !Mine(*body))) return;

    bool shapeChanged = false;
    if (NeedsShape(c, c.builtScale_, c.shapeStale_, c.shape_ != nullptr)) shapeChanged = RebuildShape(c);
    if (!c.shape_) return;

    if (body && !c.isTrigger_) {
        RemoveOwnObject(c);
        if (c.member_ && c.body_ != body) DropMember(c);  // moved from one body to another
        const bool adopted = c.member_ && c.body_ == body;
        SetAttachment(c, body);
        // The body adopts the collider, or takes its new shape, layer or place.
        if (!adopted || shapeChanged || c.builtLayer_ != c.Owner().Layer() || MovedWithinBody(c, *body))
            Queue(*body);
        return;
    }
    if (c.member_) DropMember(c);
    SetAttachment(c, body);
    BuildOwnObject(c, body);
}

bool BodyMirror::MovedWithinBody(const Collider& c, const RigidBody& body) {
    if (!body.body_) return true;
    btTransform objectPose, colliderPose;
    if (!ObjectPose(body, objectPose) || !ColliderPose(c, colliderPose)) return false;
    return !NearlyEqual(objectPose.inverse() * colliderPose, ToBt(c.relPosition_, c.relRotation_));
}

void BodyMirror::BuildOwnObject(Collider& c, RigidBody* body) {
    btTransform pose;
    if (!ColliderPose(c, pose)) {
        if (!c.object_) return;
        pose = c.object_->getWorldTransform();
    }
    const int flags = (body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT) |
                      (c.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    PhysicsProxy proxy;
    proxy.collider = &c;
    proxy.body = body;
    proxy.layers = LayerBit(c.Owner().Layer());
    proxy.trigger = c.isTrigger_;
    proxy.hasBody = body != nullptr;
    c.proxy_ = proxy;
    c.builtLayer_ = c.Owner().Layer();
    c.shape_->setUserIndex(c.builtLayer_);

    // Static and moving objects sit in different Bullet lists: switching means re-adding.
    if (c.object_ && (c.object_->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) !=
                         (flags & btCollisionObject::CF_STATIC_OBJECT))
        RemoveOwnObject(c);

    const bool created = !c.object_;
    if (created) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape_.get());
        c.object_ = std::make_unique<btRigidBody>(info);
        c.object_->setUserPointer(&c.proxy_);
    } else {
        c.object_->setCollisionShape(c.shape_.get());
    }
    c.object_->setCollisionFlags(flags);
    c.object_->setWorldTransform(pose);
    c.object_->setInterpolationWorldTransform(pose);
    if (created) {
        // Every object accepts every group: the pair filter decides.
        bullet_->addRigidBody(c.object_.get(), -1, -1);
        addedInBatch_++;
    } else {
        bullet_->refreshBroadphaseProxy(c.object_.get());
        world_->counters_.proxyRefreshes++;
    }
    Wake(c, created);
}

void BodyMirror::RemoveOwnObject(Collider& c) {
    if (!c.object_) return;
    bullet_->removeRigidBody(c.object_.get());
    c.object_.reset();
    if (c.woken_) {
        EraseValue(wokenStatics_, &c);
        c.woken_ = false;
    }
}

void BodyMirror::Wake(Collider& c, bool justCreated) {
    btRigidBody* o = c.object_.get();
    if (o->isStaticObject()) {
        // Bullet skips pairs where both sides sleep; a moved static wakes for one step so
        // its new overlaps are found, then rests again.
        o->forceActivationState(ACTIVE_TAG);
        if (!c.woken_) {
            c.woken_ = true;
            wokenStatics_.push_back(&c);
        }
        return;
    }
    bullet_->Activate(o);
    // A new object that is not moving needs one step to find what it overlaps.
    if (justCreated) o->setDeactivationTime(gDeactivationTime + 1);
}

void BodyMirror::OnMoved(Collider& c, bool /*writeBack*/) {
    if (!c.registered_ || c.queued_) return;
    if (NeedsShape(c, c.builtScale_, false, true)) {
        Queue(c);
        return;
    }
    if (c.object_) {
        btTransform pose;
        if (!ColliderPose(c, pose)) return;
        c.object_->setWorldTransform(pose);
        if (c.object_->isStaticObject()) c.object_->setInterpolationWorldTransform(pose);
        Wake(c, false);
        bullet_->updateSingleAabb(c.object_.get());
        return;
    }
    // A solid part of a body on a child object: only a move relative to the body matters.
    if (!c.member_ || !c.body_ || &c.Owner() == &c.body_->Owner()) return;
    RigidBody& b = *c.body_;
    if (b.queued_ || !b.body_) return;
    btTransform objectPose, colliderPose;
    if (!ObjectPose(b, objectPose) || !ColliderPose(c, colliderPose)) return;
    const btTransform rel = objectPose.inverse() * colliderPose;
    if (NearlyEqual(rel, ToBt(c.relPosition_, c.relRotation_))) return;
    c.relPosition_ = FromBt(rel.getOrigin());
    c.relRotation_ = FromBt(rel.getRotation());
    if (b.compound_) {
        b.compound_->updateChildTransform(c.childIndex_, rel, true);
    } else {
        b.comPosition_ = c.relPosition_;
        b.comRotation_ = c.relRotation_;
        const btTransform pose = objectPose * rel;
        b.body_->setWorldTransform(pose);
        if (!b.builtKinematic_) b.body_->setInterpolationWorldTransform(pose);
    }
    bullet_->Activate(b.body_.get());
    bullet_->updateSingleAabb(b.body_.get());
}

// ---------------------------------------------------------------------------------------
// Bodies

void BodyMirror::AddDynamic(RigidBody& b) {
    if (b.dynamicIndex_ >= 0) return;
    b.dynamicIndex_ = static_cast<int>(dynamics_.size());
    dynamics_.push_back(&b);
}

void BodyMirror::RemoveDynamic(RigidBody& b) {
    if (b.dynamicIndex_ < 0) return;
    // Swap with the last: the order only decides who writes back first.
    const int index = b.dynamicIndex_;
    dynamics_[index] = dynamics_.back();
    dynamics_[index]->dynamicIndex_ = index;
    dynamics_.pop_back();
    b.dynamicIndex_ = -1;
}

void BodyMirror::RemoveBodyObject(RigidBody& b) {
    if (b.body_) {
        world_->Joints().Detach(b);
        bullet_->removeRigidBody(b.body_.get());
        b.body_.reset();
    }
    b.compound_.reset();
    b.shape_ = nullptr;
    RemoveDynamic(b);
    // Its colliders become static, or join another body, at the next resolve.
    std::vector<Collider*> attached;
    attached.swap(b.attached_);
    for (Collider* c : attached) {
        c->body_ = nullptr;
        c->member_ = false;
        c->childIndex_ = -1;
        c->proxy_.body = nullptr;
        c->proxy_.hasBody = false;
        if (c->registered_ && Mine(*c)) Queue(*c);
    }
    b.solids_.clear();
    b.proxy_ = PhysicsProxy();
}

void BodyMirror::ResolveBody(RigidBody& b) {
    if (!b.registered_ || !Mine(b)) return;
    world_->counters_.bodyBuilds++;
    btTransform objectPose;
    if (!ObjectPose(b, objectPose)) return;

    // The solid colliders that belong to this body, in hierarchy order.
    std::vector<Collider*> solids;
    std::vector<btTransform> rel;
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>()) {
        if (!c->registered_ || !Mine(*c) || c->isTrigger_) continue;
        if (FindAttachedBody(*c) != &b) continue;
        if (NeedsShape(*c, c->builtScale_, c->shapeStale_, c->shape_ != nullptr)) RebuildShape(*c);
        btTransform colliderPose;
        if (!c->shape_ || !ColliderPose(*c, colliderPose)) continue;
        solids.push_back(c);
        rel.push_back(objectPose.inverse() * colliderPose);
    }
    // Colliders that left the shape get objects of their own.
    for (Collider* old : b.solids_) {
        if (!old || std::find(solids.begin(), solids.end(), old) != solids.end()) continue;
        old->member_ = false;
        old->childIndex_ = -1;
        if (old->registered_ && Mine(*old)) Queue(*old);
    }
    for (size_t i = 0; i < solids.size(); ++i) {
        Collider& c = *solids[i];
        RemoveOwnObject(c);
        if (c.member_ && c.body_ != &b) DropMember(c);
        SetAttachment(c, &b);
        c.member_ = true;
        c.childIndex_ = static_cast<int>(i);
        c.builtLayer_ = c.Owner().Layer();
        c.shape_->setUserIndex(c.builtLayer_);
        c.relPosition_ = FromBt(rel[i].getOrigin());
        c.relRotation_ = FromBt(rel[i].getRotation());
    }

    // One collider is the body's shape itself, its pose the body's frame; several make a
    // compound in the object's frame.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound_);
    btCollisionShape* top = nullptr;
    btTransform com = btTransform::getIdentity();
    if (solids.size() == 1) {
        top = solids[0]->shape_.get();
        com = rel[0];
    } else if (solids.size() > 1) {
        b.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (size_t i = 0; i < solids.size(); ++i)
            b.compound_->addChildShape(rel[i], solids[i]->shape_.get());
        top = b.compound_.get();
    } else {
        if (!b.placeholder_) b.placeholder_ = std::make_unique<btSphereShape>(0.05f);
        top = b.placeholder_.get();
    }
    if (oldCompound) graveyard_.push_back(std::move(oldCompound));
    b.solids_ = solids;
    b.comPosition_ = FromBt(com.getOrigin());
    b.comRotation_ = FromBt(com.getRotation());

    const bool kinematic = b.isKinematic_;
    if (kinematic && solids.empty()) {
        // Nothing of it can touch anything: its triggers carry their own objects.
        if (b.body_) {
            world_->Joints().Detach(b);
            bullet_->removeRigidBody(b.body_.get());
            b.body_.reset();
        }
        RemoveDynamic(b);
        b.shape_ = nullptr;
        b.proxy_ = PhysicsProxy();
        b.proxy_.body = &b;
        b.proxy_.hasBody = true;
        b.builtKinematic_ = true;
        return;
    }
    PhysicsProxy proxy;
    proxy.collider = solids.size() == 1 ? solids[0] : nullptr;
    proxy.body = &b;
    proxy.layers = 0;
    for (Collider* c : solids) proxy.layers |= LayerBit(c->builtLayer_);
    if (solids.empty()) proxy.layers = LayerBit(b.Owner().Layer());
    proxy.hasBody = true;
    proxy.dynamic = !kinematic;
    proxy.shapeless = solids.empty();

    const float mass = kinematic ? 0.0f : b.mass_;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) top->calculateLocalInertia(mass, inertia);

    const bool created = !b.body_;
    bool refilter = false;
    if (created) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, top, inertia);
        b.body_ = std::make_unique<btRigidBody>(info);
        b.body_->setUserPointer(&b.proxy_);
    } else {
        refilter = b.body_->getCollisionShape() != top || !(proxy == b.proxy_);
        if (b.body_->getCollisionShape() != top) b.body_->setCollisionShape(top);
        b.body_->setMassProps(mass, inertia);
        if (b.builtKinematic_ && !kinematic && b.body_->getActivationState() == ISLAND_SLEEPING) {
            // A resting kinematic body keeps a stale measured velocity; it starts still.
            b.body_->setLinearVelocity(btVector3(0, 0, 0));
            b.body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        if (!b.builtKinematic_ && kinematic) b.body_->clearForces();
    }
    b.proxy_ = proxy;
    // setMassProps marks massless bodies static; the flags say what they really are.
    b.body_->setCollisionFlags(kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
    b.body_->updateInertiaTensor();
    b.body_->setFlags(b.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body_->setGravity(kinematic || !b.useGravity_ ? btVector3(0, 0, 0) : ToBt(Physics::Gravity()));
    b.body_->setSleepingThresholds(kLinearSleep, kAngularSleep);
    if (!kinematic && b.collisionDetection_ == RigidBody::CollisionDetection::Continuous) {
        btVector3 lo, hi;
        top->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float minHalf = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        // Sweep a slightly smaller sphere whenever the body moves more than half its size.
        b.body_->setCcdMotionThreshold(minHalf * 0.5f);
        b.body_->setCcdSweptSphereRadius(minHalf * 0.8f);
    } else {
        b.body_->setCcdMotionThreshold(0);
        b.body_->setCcdSweptSphereRadius(0);
    }
    const btTransform pose = objectPose * com;
    b.body_->setWorldTransform(pose);
    b.body_->setInterpolationWorldTransform(pose);

    if (created) {
        bullet_->addRigidBody(b.body_.get(), -1, -1);
        addedInBatch_++;
        if (!kinematic) {
            b.body_->setLinearVelocity(ToBt(b.velocity_));
            b.body_->setAngularVelocity(ToBt(b.angularVelocity_));
        }
    } else if (refilter) {
        bullet_->refreshBroadphaseProxy(b.body_.get());
        world_->counters_.proxyRefreshes++;
    } else {
        bullet_->updateSingleAabb(b.body_.get());
    }
    bullet_->Activate(b.body_.get());
    if (created && kinematic) b.body_->setDeactivationTime(gDeactivationTime + 1);
    // Kinematic bodies stay out of the islands of touching dynamic bodies.
    if (kinematic) b.body_->setIslandTag(-1);
    b.builtKinematic_ = kinematic;
    b.shape_ = top;
    if (kinematic) {
        RemoveDynamic(b);
    } else {
        AddDynamic(b);
    }
    // Its joints connect it, or follow its new centre of mass.
    world_->Joints().BodyChanged(b);
}

void BodyMirror::OnMoved(RigidBody& b, bool writeBack) {
    if (!b.registered_ || b.queued_ || !b.body_) return;
    if (!b.builtKinematic_ && writeBack) return;  // our own write-back, not a teleport
    btTransform objectPose;
    if (!ObjectPose(b, objectPose)) return;
    const btTransform pose = objectPose * ToBt(b.comPosition_, b.comRotation_);
    b.body_->setWorldTransform(pose);
    // Kinematic bodies keep their previous pose for Bullet to measure their velocity from.
    if (!b.builtKinematic_) b.body_->setInterpolationWorldTransform(pose);
    bullet_->Activate(b.body_.get());
    bullet_->updateSingleAabb(b.body_.get());
}

void BodyMirror::ApplyMovedTransforms(bool writeBack) {
    TransformWatch::Drain([writeBack](SceneObject& o) {
        bool mirrored = false;
        for (const auto& comp : o.Components()) {
            auto* b = dynamic_cast<RigidBody*>(comp.get());
            auto* c = b ? nullptr : dynamic_cast<Collider*>(comp.get());
            if ((b && b->registered_) || (c && c->registered_)) mirrored = true;
        }
        if (!mirrored) return;
        // Refused once per move, for the whole object; Bullet keeps the last good pose.
        const Transform& t = o.transform;
        if (!Finite(t.Position()) || !Finite(t.Rotation()) || !Finite(Collider::WorldScale(t))) {
            if (writeBack) return;  // our own write to an object refused before
            Log::Error("Physics: non-finite position, rotation or scale on \"", o.name,
                       "\" refused; it keeps its previous pose in physics");
            return;
        }
        for (const auto& comp : o.Components()) {
            if (auto* b = dynamic_cast<RigidBody*>(comp.get())) {
                if (b->world_) b->world_->Mirror().OnMoved(*b, writeBack);
            } else if (auto* c = dynamic_cast<Collider*>(comp.get())) {
                if (c->world_) c->world_->Mirror().OnMoved(*c, writeBack);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------
// Around the step

void BodyMirror::BeforeStep() {
    // The objects awake as the step begins are the ones whose contacts Bullet will look at:
    // they carry the step's stamp, so the contact tracker can pass over the others.
    ++stamp_;
    const auto& walked = bullet_->getNonStaticRigidBodies();
    for (int i = 0; i < walked.size(); ++i)
        if (walked[i]->isActive()) walked[i]->setUserIndex2(stamp_);
    for (Collider* c : wokenStatics_)
        if (c->object_) c->object_->setUserIndex2(stamp_);
    for (RigidBody* b : dynamics_) {
        b->activeBeforeStep_ = b->body_->isActive();
        if (b->activeBeforeStep_) b->preStepVelocity_ = FromBt(b->body_->getLinearVelocity());
    }
}

void BodyMirror::AfterStep() {
    bullet_->DropSleepingKinematics();
    for (Collider* c : wokenStatics_) {
        if (c->object_) c->object_->setActivationState(ISLAND_SLEEPING);
        c->woken_ = false;
    }
    wokenStatics_.clear();
}

void BodyMirror::WriteBack() {
    for (RigidBody* b : dynamics_) {
        btRigidBody* body = b->body_.get();
        if (!b->activeBeforeStep_ && !body->isActive()) continue;
        const btTransform objectPose =
            body->getWorldTransform() * ToBt(b->comPosition_, b->comRotation_).inverse();
        const Vec3 p = FromBt(objectPose.getOrigin());
        const Quat q = FromBt(objectPose.getRotation());
        if (!Finite(p) || !Finite(q)) {
            Log::Error("Physics: body on \"", b->Owner().name,
                       "\" reached a non-finite pose; not written back");
            continue;
        }
        b->GetTransform().SetPositionAndRotation(p, q);
        // Queries between steps look at the broadphase boxes; keep them where the body is.
        bullet_->updateSingleAabb(body);
    }
}

void BodyMirror::SetGravity(const Vec3& gravity) {
    bullet_->setGravity(ToBt(gravity));
    for (RigidBody* b : dynamics_) {
        if (!b->useGravity_) continue;
        b->body_->setGravity(ToBt(gravity));
        bullet_->Activate(b->body_.get());
    }
}

RigidBody* BodyMirror::FindAttachedBody(const Collider& collider) {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->Owner().Components()) {
            auto* body = dynamic_cast<RigidBody*>(comp.get());
            if (body && body->Enabled()) return body;
        }
    }
    return nullptr;
}

}  // namespace engine
