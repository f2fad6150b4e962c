#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

namespace engine {

// A body's place in m_nonStaticRigidBodies lives in its third user index (-1: not there).

namespace {

// Islands of touching dynamic bodies, built from the walked list instead of every object.
// Static and kinematic objects keep the island tag -1 they are created with (the world
// resets it when a body turns kinematic).
class IslandManager : public btSimulationIslandManager {
public:
    explicit IslandManager(btAlignedObjectArray<btRigidBody*>& bodies) : bodies_(bodies) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        for (int i = 0; i < bodies_.size(); ++i) {
            btRigidBody* b = bodies_[i];
            if (b->isStaticOrKinematicObject()) continue;
            b->setIslandTag(index++);
            b->setCompanionId(-1);
            b->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (int i = 0; i < bodies_.size(); ++i) {
            btRigidBody* b = bodies_[i];
            if (b->isStaticOrKinematicObject()) continue;
            b->setIslandTag(getUnionFind().find(index));
            // Islands find their bodies by their place in the world's object array.
            getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
            b->setCompanionId(-1);
            index++;
        }
    }

private:
    btAlignedObjectArray<btRigidBody*>& bodies_;
};

}  // namespace

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                         btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // The base made a stock island manager; it frees whatever m_islandManager holds.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* memory = btAlignedAlloc(sizeof(IslandManager), 16);
    m_islandManager = new (memory) IslandManager(m_nonStaticRigidBodies);
}

void BulletWorld::Append(btRigidBody* body) {
    body->setUserIndex3(m_nonStaticRigidBodies.size());
    m_nonStaticRigidBodies.push_back(body);
}

void BulletWorld::RemoveAt(int index) {
    // Swap with the last, as the stock world removes.
    const int last = m_nonStaticRigidBodies.size() - 1;
    m_nonStaticRigidBodies[index]->setUserIndex3(-1);
    m_nonStaticRigidBodies.swap(index, last);
    m_nonStaticRigidBodies.pop_back();
    if (index < m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies[index]->setUserIndex3(index);
}

void BulletWorld::addRigidBody(btRigidBody* body) {
    addRigidBody(body,
                 body->isStaticOrKinematicObject() ? int(btBroadphaseProxy::StaticFilter)
                                                   : int(btBroadphaseProxy::DefaultFilter),
                 body->isStaticOrKinematicObject()
                     ? int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                     : int(btBroadphaseProxy::AllFilter));
}

void BulletWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    if (!body->isStaticOrKinematicObject() && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY))
        body->setGravity(m_gravity);
    if (!body->getCollisionShape()) return;
    body->setUserIndex3(-1);
    if (body->isStaticObject()) {
        body->setActivationState(ISLAND_SLEEPING);
    } else {
        Append(body);
    }
    addCollisionObject(body, group, mask);
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
    const int index = body->getUserIndex3();
    if (index >= 0 && index < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[index] == body)
        RemoveAt(index);
    btCollisionWorld::removeCollisionObject(body);
}

void BulletWorld::Activate(btRigidBody* body) {
    if (!body->isStaticObject() && body->getUserIndex3() < 0 && body->getBroadphaseHandle()) Append(body);
    body->activate(true);
}

void BulletWorld::DropSleepingKinematics() {
    for (int i = 0; i < m_nonStaticRigidBodies.size();) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isKinematicObject() && b->getActivationState() == ISLAND_SLEEPING) {
            RemoveAt(i);  // the last one moved into i: look at it next
        } else {
            ++i;
        }
    }
}

void BulletWorld::updateAabbs() {
    // Only the step moves dynamic bodies. Kinematic ones move when the engine sets their
    // pose, and it refreshes their boxes then: redoing it here for every kinematic body
    // just created (a level being loaded) would query the broadphase for each of them.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isActive() && !b->isKinematicObject()) updateSingleAabb(b);
    }
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING)
            b->saveKinematicState(timeStep);
    }
}

void BulletWorld::createPredictiveContacts(btScalar /*timeStep*/) {}

}  // namespace engine
