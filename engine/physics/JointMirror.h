#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class BulletWorld;
class Joint;
class PhysicsWorld;
class RigidBody;

// Keeps one world's joints in Bullet: a joint gets its constraint once both of its bodies
// are in the world, loses it when either leaves (before Bullet's body goes), and breaks
// when a body is destroyed or Bullet reports the break force exceeded. Changes are queued
// and applied after the bodies' (ProcessQueue), in the order they were made, so the same
// game adds the same constraints in the same order.
class JointMirror {
public:
    JointMirror(PhysicsWorld& world, BulletWorld& bullet);
    ~JointMirror();
    JointMirror(const JointMirror&) = delete;
    JointMirror& operator=(const JointMirror&) = delete;

    size_t ConnectedCount() const { return connected_.size(); }

    void Register(Joint& j);
    void Unregister(Joint& j);
    void Queue(Joint& j);
    void ProcessQueue();

    // Before a body's Bullet body is freed: the constraints on it go, and its joints wait.
    void Detach(RigidBody& b);
    // After a body was built or rebuilt: its joints (re)connect.
    void BodyChanged(RigidBody& b);
    // After a step: joints whose constraint Bullet broke are broken.
    void AfterStep();

private:
    void Resolve(Joint& j);
    void Connect(Joint& j, RigidBody& own, RigidBody* connected);
    void Disconnect(Joint& j);
    void Break(Joint& j);
    void Link(Joint& j, RigidBody* own, RigidBody* connected);
    bool Mine(const RigidBody& b) const;

    PhysicsWorld* world_;
    BulletWorld* bullet_;
    std::vector<Ref<Joint>> queue_;
    std::vector<Joint*> connected_;  // joints with a constraint, for the break check
    std::vector<Joint*> waiting_;    // joints on objects without a body, in the order they came
};

}  // namespace engine
