#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeQuery.h"

namespace engine {

using bullet::Finite;
using bullet::FromBt;
using bullet::ToBt;

namespace {

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

// Triggers report shapes that overlap or just touch; solid contacts count while the
// shapes are within a small gap, so resting bodies do not flicker in and out.
constexpr float kTriggerSlop = 0.0f;
constexpr float kContactSlop = 0.01f;
// Below these speeds for Bullet's deactivation time a body falls asleep. Bullet's
// defaults suit metre-sized props; our debris is smaller and would freeze mid-slide.
constexpr float kLinearSleep = 0.25f;
constexpr float kAngularSleep = 0.25f;
// Adding at least this many objects between steps counts as loading a level.
constexpr int kBulkAdd = 1000;

const PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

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

// A shape is rebuilt when its inputs changed; a non-finite scale keeps the old one (the
// move that caused it has been refused already).
bool NeedsShape(const Collider& c, const Vec3& builtScale, bool stale, bool hasShape) {
    if (stale || !hasShape) return true;
    const Vec3 scale = Collider::WorldScale(c.GetTransform());
    return Finite(scale) && scale != builtScale;
}

uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}

// Whether some layer of one set collides with some layer of the other.
bool LayersMeet(uint32_t a, uint32_t b) {
    const ProjectSettings& settings = ProjectSettings::Get();
    for (int i = 0; a != 0; ++i, a >>= 1)
        if ((a & 1u) && (settings.collisionMatrix[i] & b)) return true;
    return false;
}

// Inside a body made of several colliders each child keeps its own layer: Bullet asks this
// before testing a child against another shape. Shapes carry their layer as user index.
bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex(), lb = b->getUserIndex();
    return la < 0 || lb < 0 || ProjectSettings::Get().LayersCollide(la, lb);
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The broadphase asks this before making a pair, so pairs that can never matter (two
// resting fragments side by side, layers the matrix keeps apart) cost nothing.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsProxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsProxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && ShouldPair(*a, *b);
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    gCompoundChildShapePairCallback = ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = ChildShapesMeet;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Bullet re-optimises the whole tree of still objects, 1% a step for a hundred steps,
    // every time anything comes to rest; with tens of thousands of fragments that is the
    // biggest cost of a quiet step. One pass a step, plus a rebuild after loading, does.
    broadphase->m_fupdates = 0;
    bulletBroadphase_ = broadphase.get();
    broadphase_ = std::move(broadphase);
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    bullet_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                            configuration_.get());
    // Only active objects get their boxes refreshed; resting ones keep theirs.
    bullet_->setForceUpdateAllAabbs(false);
    bullet_->setGravity(ToBt(Physics::Gravity()));
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    EraseValue(Worlds(), this);
    // The scene frees its objects before its extensions, so every component has left.
    const int left = bullet_->getNumCollisionObjects();
    if (left > 0)
        Log::Warning("Physics world of \"", scene_->Name(), "\" freed with ", left, " objects still in it");
    while (bullet_->getNumCollisionObjects() > 0)
        bullet_->removeCollisionObject(
            bullet_->getCollisionObjectArray()[bullet_->getNumCollisionObjects() - 1]);
    bullet_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
    filter_.reset();
    graveyard_.clear();
}

const std::vector<PhysicsWorld*>& PhysicsWorld::All() {
    return Worlds();
}

int PhysicsWorld::BulletObjectCount() const {
    return bullet_->getNumCollisionObjects();
}

int PhysicsWorld::MovingBulletBodyCount() const {
    return bullet_->getNonStaticRigidBodies().size();
}

void PhysicsWorld::Activate(btRigidBody* body) {
    bullet_->Activate(body);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    bullet_->setGravity(ToBt(gravity));
    for (RigidBody* b : dynamics_) {
        if (!b->useGravity_) continue;
        b->body_->setGravity(ToBt(gravity));
        bullet_->Activate(b->body_.get());
    }
}

RigidBody* PhysicsWorld::FindAttachedBody(const Collider& collider) {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->Owner().Components()) {
            auto* body = dynamic_cast<RigidBody*>(comp.get());
            if (body && body->Enabled()) return body;
        }
    }
    return nullptr;
}

bool PhysicsWorld::ShouldPair(const PhysicsProxy& a, const PhysicsProxy& b) {
    if (a.shapeless || b.shapeless) return false;
    if (a.body && a.body == b.body) return false;  // parts of one body never meet
    if (!LayersMeet(a.layers, b.layers)) return false;
    // A trigger reports whatever enters it, as long as one side can move.
    if (a.trigger || b.trigger) return a.hasBody || b.hasBody;
    // Solid contacts need something the solver can push.
    return a.dynamic || b.dynamic;
}

// ---------------------------------------------------------------------------------------
// Joining and leaving

void PhysicsWorld::Register(Collider& c) {
    if (c.world_ && c.world_ != this) c.world_->Unregister(c, true);
    c.world_ = this;
    c.registered_ = true;
    c.shapeStale_ = true;
    c.GetTransform().SetWatched(true);
    Queue(c);
}

void PhysicsWorld::Unregister(Collider& c, bool sendExits) {
    if (c.world_ != this) return;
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
    PurgePairs(c, sendExits, formerBody);
}

void PhysicsWorld::Register(RigidBody& b) {
    if (b.world_ && b.world_ != this) b.world_->Unregister(b);
    b.world_ = this;
    b.registered_ = true;
    b.GetTransform().SetWatched(true);
    Queue(b);
    // Colliders below may belong to this body now.
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>())
        if (c->world_ == this && c->registered_) Queue(*c);
}

void PhysicsWorld::Unregister(RigidBody& b) {
    if (b.world_ != this) return;
    b.registered_ = false;
    b.queued_ = false;
    b.world_ = nullptr;
    RemoveBodyObject(b);
}

void PhysicsWorld::Queue(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    queue_.emplace_back(&c);
}

void PhysicsWorld::Queue(RigidBody& b) {
    if (b.queued_) return;
    b.queued_ = true;
    queue_.emplace_back(&b);
}

void PhysicsWorld::ProcessQueue() {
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
    processing_ = false;
}

void PhysicsWorld::SetAttachment(Collider& c, RigidBody* body) {
    if (c.body_ == body) return;
    if (c.body_) EraseValue(c.body_->attached_, &c);
    c.body_ = body;
    if (body) body->attached_.push_back(&c);
}

void PhysicsWorld::DropMember(Collider& c) {
    RigidBody* b = c.body_;
    if (b && c.member_) {
        const int index = c.childIndex_;
        if (index >= 0 && index < static_cast<int>(b->solids_.size()) && b->solids_[index] == &c)
            b->solids_[index] = nullptr;
        if (b->proxy_.collider == &c) b->proxy_.collider = nullptr;
        if (b->registered_ && b->world_ == this) Queue(*b);
    }
    c.member_ = false;
    c.childIndex_ = -1;
}

// ---------------------------------------------------------------------------------------
// Colliders

bool PhysicsWorld::RebuildShape(Collider& c) {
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

void PhysicsWorld::ResolveCollider(Collider& c) {
    if (!c.registered_ || c.world_ != this) return;
    RigidBody* body = FindAttachedBody(c);
    // A body enabled later in the same activation adopts the collider when it joins.
    if (body && (!body->registered_ || body->world_ != this)) return;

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

bool PhysicsWorld::MovedWithinBody(const Collider& c, const RigidBody& body) {
    if (!body.body_) return true;
    btTransform objectPose, colliderPose;
    if (!ObjectPose(body, objectPose) || !ColliderPose(c, colliderPose)) return false;
    return !NearlyEqual(objectPose.inverse() * colliderPose, ToBt(c.relPosition_, c.relRotation_));
}

void PhysicsWorld::BuildOwnObject(Collider& c, RigidBody* body) {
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
        addedSinceRebuild_++;
    } else {
        bullet_->refreshBroadphaseProxy(c.object_.get());
    }
    Wake(c, created);
}

void PhysicsWorld::RemoveOwnObject(Collider& c) {
    if (!c.object_) return;
    bullet_->removeRigidBody(c.object_.get());
    c.object_.reset();
    if (c.woken_) {
        EraseValue(wokenStatics_, &c);
        c.woken_ = false;
    }
}

void PhysicsWorld::Wake(Collider& c, bool justCreated) {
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

void PhysicsWorld::OnMoved(Collider& c, bool /*writeBack*/) {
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

void PhysicsWorld::AddDynamic(RigidBody& b) {
    if (b.dynamicIndex_ >= 0) return;
    b.dynamicIndex_ = static_cast<int>(dynamics_.size());
    dynamics_.push_back(&b);
}

void PhysicsWorld::RemoveDynamic(RigidBody& b) {
    if (b.dynamicIndex_ < 0) return;
    // Swap with the last: the order only decides who writes back first.
    const int index = b.dynamicIndex_;
    dynamics_[index] = dynamics_.back();
    dynamics_[index]->dynamicIndex_ = index;
    dynamics_.pop_back();
    b.dynamicIndex_ = -1;
}

void PhysicsWorld::RemoveBodyObject(RigidBody& b) {
    if (b.body_) {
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
        if (c->registered_ && c->world_ == this) Queue(*c);
    }
    b.solids_.clear();
    b.proxy_ = PhysicsProxy();
}

void PhysicsWorld::ResolveBody(RigidBody& b) {
    if (!b.registered_ || b.world_ != this) return;
    btTransform objectPose;
    if (!ObjectPose(b, objectPose)) return;

    // The solid colliders that belong to this body, in hierarchy order.
    std::vector<Collider*> solids;
    std::vector<btTransform> rel;
    for (Collider* c : b.Owner().GetComponentsInChildren<Collider>()) {
        if (!c->registered_ || c->world_ != this || c->isTrigger_) continue;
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
        if (old->registered_ && old->world_ == this) Queue(*old);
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
        addedSinceRebuild_++;
        if (!kinematic) {
            b.body_->setLinearVelocity(ToBt(b.velocity_));
            b.body_->setAngularVelocity(ToBt(b.angularVelocity_));
        }
    } else if (refilter) {
        bullet_->refreshBroadphaseProxy(b.body_.get());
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
}

void PhysicsWorld::OnMoved(RigidBody& b, bool writeBack) {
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

void PhysicsWorld::ApplyMovedTransforms(bool writeBack) {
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
                if (b->world_) b->world_->OnMoved(*b, writeBack);
            } else if (auto* c = dynamic_cast<Collider*>(comp.get())) {
                if (c->world_) c->world_->OnMoved(*c, writeBack);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::Simulate(float dt) {
    for (RigidBody* b : dynamics_) {
        b->activeBeforeStep_ = b->body_->isActive();
        if (b->activeBeforeStep_) b->preStepVelocity_ = FromBt(b->body_->getLinearVelocity());
    }
    bullet_->stepSimulation(dt, 0);
    bullet_->DropSleepingKinematics();
    // After a level's worth of objects arrives at once the broadphase's trees are poor,
    // and Bullet would spend the next seconds mending them a little every step. Once the
    // new objects have settled into the tree of still ones (two steps), rebuild both.
    if (addedSinceRebuild_ >= kBulkAdd && ++stepsSinceBulk_ > 2) {
        bulletBroadphase_->optimize();
        addedSinceRebuild_ = 0;
        stepsSinceBulk_ = 0;
    }
    for (Collider* c : wokenStatics_) {
        if (c->object_) c->object_->setActivationState(ISLAND_SLEEPING);
        c->woken_ = false;
    }
    wokenStatics_.clear();
}

void PhysicsWorld::WriteBack() {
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

Vec3 PhysicsWorld::VelocityOf(const Collider& c) const {
    const RigidBody* b = c.body_;
    if (!b || !b->body_) return Vec3(0);
    if (b->builtKinematic_) return b->Velocity();
    return b->activeBeforeStep_ ? b->preStepVelocity_ : Vec3(0);
}

PhysicsWorld::Event PhysicsWorld::MakeEvent(Event::Kind kind, const Pair& pair) const {
    Event e;
    e.kind = kind;
    e.key = pair.key;
    e.lo = pair.lo;
    e.hi = pair.hi;
    e.bodyLo = pair.lo->body_;
    e.bodyHi = pair.hi->body_;
    return e;
}

void PhysicsWorld::CollectEvents() {
    // Every touching collider pair of this step, with its contact points in one flat list
    // (reused from step to step: resting contacts must not cost allocations).
    touches_.clear();
    contacts_.clear();
    auto colliderOf = [](const PhysicsProxy& p, int childIndex) -> Collider* {
        if (p.collider) return p.collider;
        if (!p.body) return nullptr;
        const auto& solids = p.body->solids_;
        return childIndex >= 0 && childIndex < static_cast<int>(solids.size()) ? solids[childIndex] : nullptr;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysicsProxy* pa = ProxyOf(m->getBody0());
        const PhysicsProxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb) continue;
        const bool trigger = pa->trigger || pb->trigger;
        if (!trigger && !pa->dynamic && !pb->dynamic) continue;
        const float slop = trigger ? kTriggerSlop : kContactSlop;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > slop) continue;
            Collider* ca = colliderOf(*pa, pt.m_index0);
            Collider* cb = colliderOf(*pb, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool swap = ca->Serial() > cb->Serial();
            Collider* lo = swap ? cb : ca;
            Collider* hi = swap ? ca : cb;
            // Bullet's normal points from the second object towards the first.
            const Vec3 normal = FromBt(pt.m_normalWorldOnB);
            contacts_.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                 swap ? -normal : normal, pt.getDistance()});
            const PairKey key{lo->Serial(), hi->Serial(), trigger};
            const int index = static_cast<int>(contacts_.size()) - 1;
            if (!touches_.empty() && touches_.back().key == key && touches_.back().last + 1 == index) {
                touches_.back().last = index;
            } else {
                touches_.push_back({key, lo, hi, index, index});
            }
        }
    }
    // Creation order, never addresses, decides the order of events.
    std::stable_sort(touches_.begin(), touches_.end(),
                     [](const Touch& a, const Touch& b) { return a.key < b.key; });

    // Compare with the pairs of the last step: new ones enter, old ones stay or exit.
    next_.clear();
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < touches_.size()) {
        if (j == touches_.size() || (i < pairs_.size() && pairs_[i].key < touches_[j].key)) {
            Pair& p = pairs_[i++];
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
            for (size_t k = first; k < j; ++k)
                e.contacts.insert(e.contacts.end(), contacts_.begin() + touches_[k].first,
                                  contacts_.begin() + touches_[k].last + 1);
            e.velocityLo = VelocityOf(*p.lo);
            e.velocityHi = VelocityOf(*p.hi);
            events_.push_back(std::move(e));
        }
        next_.push_back(p);
    }
    pairs_.swap(next_);
}

void PhysicsWorld::DispatchEvents() {
    std::vector<Event> events;
    events.swap(events_);
    Dispatch(events);
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const PairKey& key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, const PairKey& k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Dispatch(std::vector<Event>& events) {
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

void PhysicsWorld::DeliverBothSides(const Event& e) {
    Deliver(e, true);
    Deliver(e, false);
}

void PhysicsWorld::Deliver(const Event& e, bool loSide) {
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

void PhysicsWorld::PurgePairs(Collider& c, bool sendExits, RigidBody* formerBody) {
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

// ---------------------------------------------------------------------------------------
// Queries

namespace {

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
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

void PhysicsWorld::CollectCandidates(const Vec3& min, const Vec3& max,
                                     std::vector<const btCollisionObject*>& out) {
    AabbCollector collector;
    collector.out = &out;
    broadphase_->aabbTest(ToBt(min), ToBt(max), collector);
}

template <class Fn>
void PhysicsWorld::ForEachCollider(const btCollisionObject* object, Fn&& fn) {
    const PhysicsProxy* p = ProxyOf(object);
    if (!p) return;
    if (p->body && p->body->body_.get() == object) {
        const RigidBody& b = *p->body;
        const btTransform& t = object->getWorldTransform();
        if (b.compound_) {
            for (size_t i = 0; i < b.solids_.size(); ++i)
                if (b.solids_[i]) fn(*b.solids_[i], t * b.compound_->getChildTransform(static_cast<int>(i)));
        } else if (!b.solids_.empty() && b.solids_[0]) {
            fn(*b.solids_[0], t);
        }
        return;
    }
    if (p->collider) fn(*p->collider, object->getWorldTransform());
}

void PhysicsWorld::Overlap(const Vec3& center, float radius, LayerMask mask, bool includeTriggers,
                           std::vector<Found>& out) {
    std::vector<const btCollisionObject*> candidates;
    CollectCandidates(center - Vec3(radius), center + Vec3(radius), candidates);
    for (const btCollisionObject* object : candidates) {
        ForEachCollider(object, [&](Collider& c, const btTransform& pose) {
            if (!mask.Contains(c.Owner().Layer()) || (!includeTriggers && c.isTrigger_)) return;
            const Vec3 shapeCenter = FromBt(pose.getOrigin());
            const bool hit = c.ShapeKind() == Collider::Shape::Box
                                 ? ShapeQuery::SphereOverlapsBox(center, radius, shapeCenter,
                                                                 FromBt(pose.getRotation()), c.dims_)
                                 : ShapeQuery::SphereOverlapsSphere(center, radius, shapeCenter, c.dims_.x);
            if (hit) out.push_back({glm::length(shapeCenter - center), c.Serial(), &c});
        });
    }
}

void PhysicsWorld::Cast(const Vec3& origin, const Vec3& direction, float radius, float maxDistance,
                        LayerMask mask, bool includeTriggers, std::vector<RaycastHit>& out) {
    std::vector<const btCollisionObject*> candidates;
    RayCollector collector;
    collector.out = &candidates;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction * maxDistance);
    // The broadphase walks its trees with the ray's inverse direction precomputed.
    const btVector3 dir = ToBt(direction);
    for (int i = 0; i < 3; ++i) {
        collector.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0;
    }
    collector.m_lambda_max = dir.dot(to - from);
    broadphase_->rayTest(from, to, collector, btVector3(-radius, -radius, -radius),
                         btVector3(radius, radius, radius));
    for (const btCollisionObject* object : candidates) {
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
