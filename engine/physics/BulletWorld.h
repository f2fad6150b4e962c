#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's dynamics world, tuned for levels where almost everything rests.
//
// The stock world walks every body of the world several times per step, resting ones
// included. Here the list of bodies Bullet walks (m_nonStaticRigidBodies) holds only the
// dynamic bodies and the kinematic ones that are awake: a kinematic body that falls
// asleep leaves it after the step, and comes back when it is woken through Activate. The
// steps that walked every object (kinematic velocities, bounding boxes, islands) walk
// that list instead, so fragments that do not move cost nothing per step.
//
// Also: removing a body takes constant time (the stock world searches the list), and fast
// bodies rely on the swept clamp alone, without speculative contacts (those slow a body
// down a step before it touches, so its contact would report a fraction of the speed it
// hit with).
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* configuration);

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // Wakes a moving (kinematic or dynamic) body and puts it back on the walked list.
    void Activate(btRigidBody* body);
    // Takes kinematic bodies that fell asleep off the walked list; call after each step.
    void DropSleepingKinematics();

protected:
    void saveKinematicState(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    void Append(btRigidBody* body);
    void RemoveAt(int index);
};

}  // namespace engine
