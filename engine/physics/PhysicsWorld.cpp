#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/BodyMirror.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/JointMirror.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/WorldQueries.h"

namespace engine {

using bullet::ToBt;

namespace {

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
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

}  // namespace

// The broadphase asks this before making a pair, so pairs that can never matter (two
// resting fragments side by side, layers the matrix keeps apart) cost nothing.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsProxy* a = PhysicsProxy::Of(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsProxy* b = PhysicsProxy::Of(static_cast<const btCollisionObject*>(p1->m_clientObject));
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
    // biggest cost of a quiet step. One pass a step does.
    broadphase->m_fupdates = 0;
    btDbvtBroadphase& dbvt = *broadphase;
    broadphase_ = std::move(broadphase);
    filter_ = std::make_unique<PairFilter>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    bullet_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                            configuration_.get());
    // Only active objects get their boxes refreshed; resting ones keep theirs.
    bullet_->setForceUpdateAllAabbs(false);
    bullet_->setGravity(ToBt(Physics::Gravity()));
    contacts_ = std::make_unique<ContactTracker>(*dispatcher_);
    mirror_ = std::make_unique<BodyMirror>(*this, *bullet_, dbvt, *contacts_);
    joints_ = std::make_unique<JointMirror>(*this, *bullet_);
    queries_ = std::make_unique<WorldQueries>(*broadphase_);
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto it = std::find(Worlds().begin(), Worlds().end(), this);
    if (it != Worlds().end()) Worlds().erase(it);
    // The scene frees its objects before its extensions, so every component has left.
    const int left = bullet_->getNumCollisionObjects();
    if (left > 0)
        Log::Warning("Physics world of \"", scene_->Name(), "\" freed with ", left, " objects still in it");
    while (bullet_->getNumCollisionObjects() > 0)
        bullet_->removeCollisionObject(
            bullet_->getCollisionObjectArray()[bullet_->getNumCollisionObjects() - 1]);
    queries_.reset();
    joints_.reset();
    mirror_.reset();
    contacts_.reset();
    bullet_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
    filter_.reset();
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

size_t PhysicsWorld::TrackedPairCount() const {
    return contacts_->PairCount();
}

size_t PhysicsWorld::DynamicBodyCount() const {
    return mirror_->DynamicBodyCount();
}

int PhysicsWorld::ConstraintCount() const {
    return bullet_->getNumConstraints();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    mirror_->SetGravity(gravity);
}

RigidBody* PhysicsWorld::FindAttachedBody(const Collider& collider) {
    return BodyMirror::FindAttachedBody(collider);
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

void PhysicsWorld::ApplyMovedTransforms(bool writeBack) {
    BodyMirror::ApplyMovedTransforms(writeBack);
}

void PhysicsWorld::ProcessQueue() {
    // Bodies first: a joint connects the Bullet bodies they made.
    mirror_->ProcessQueue();
    joints_->ProcessQueue();
}

void PhysicsWorld::Simulate(float dt) {
    mirror_->BeforeStep();
    bullet_->stepSimulation(dt, 0);
    mirror_->AfterStep();
    joints_->AfterStep();
}

void PhysicsWorld::WriteBack() {
    mirror_->WriteBack();
}

void PhysicsWorld::CollectEvents() {
    contacts_->Collect(mirror_->Stamp());
}

void PhysicsWorld::DispatchEvents() {
    contacts_->Dispatch();
}

}  // namespace engine
