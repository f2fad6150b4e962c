/*
 * Connects and disconnects joints as their bodies come and go. Register, Queue and BodyChanged
 * only mark a joint; ProcessQueue then runs Resolve, which drops the old constraint and calls
 * Connect if the bodies it needs are built. A joint is also listed in joints_ of the bodies it is
 * linked to, and stays there while it waits, so that a rebuilt body can find it. connected_ and
 * builtIndex_ must agree, since Disconnect uses the index to remove the joint.
 */
#include "engine/physics/JointMirror.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::FromBt;
using bullet::ToBt;

namespace {

btTransform ObjectPose(const Transform& t) {
    return ToBt(t.Position(), t.Rotation());
}

// Takes out one entry only: a joint connected to its own body is listed twice there, once for each
// link.
void Unlist(std::vector<Joint*>& list, Joint* j) {
    auto it = std::find(list.begin(), list.end(), j);
    if (it != list.end()) list.erase(it);
}

}  // namespace

JointMirror::JointMirror(PhysicsWorld& world, BulletWorld& bullet) : world_(&world), bullet_(&bullet) {}

JointMirror::~JointMirror() = default;

bool JointMirror::Mine(const RigidBody& b) const {
    return b.world_ == world_ && b.registered_;
}

void JointMirror::Register(Joint& j) {
    if (j.world_ && j.world_ != world_) j.world_->Joints().Unregister(j);
    j.world_ = world_;
    j.registered_ = true;
    j.complained_ = false;
    Queue(j);
}

void JointMirror::Unregister(Joint& j) {
    if (j.world_ != world_) return;
    Unlist(waiting_, &j);
    // Disconnect comes before Link, because it wakes the bodies through the links.
    Disconnect(j);
    Link(j, nullptr, nullptr);
    j.registered_ = false;
    // An entry left in queue_ is skipped by ProcessQueue once this is false.
    j.queued_ = false;
    j.world_ = nullptr;
}

void JointMirror::Queue(Joint& j) {
    if (j.queued_) return;
    j.queued_ = true;
    queue_.emplace_back(&j);
}

void JointMirror::ProcessQueue() {
    while (!queue_.empty()) {
        // Swapped out first, so that a joint queued during the loop lands in a new batch instead
        // of growing the vector being walked.
        std::vector<Ref<Joint>> batch;
        batch.swap(queue_);
        for (auto& ref : batch) {
            Joint* j = ref.Get();
            if (!j || !j->queued_) continue;
            j->queued_ = false;
            Resolve(*j);
        }
    }
}

void JointMirror::Link(Joint& j, RigidBody* own, RigidBody* connected) {
    if (j.linkedOwn_ != own) {
        if (j.linkedOwn_) Unlist(j.linkedOwn_->joints_, &j);
        j.linkedOwn_ = own;
        if (own) own->joints_.push_back(&j);
    }
    if (j.linkedConnected_ != connected) {
        if (j.linkedConnected_) Unlist(j.linkedConnected_->joints_, &j);
        j.linkedConnected_ = connected;
        if (connected) connected->joints_.push_back(&j);
    }
}

void JointMirror::Resolve(Joint& j) {
    if (!j.registered_ || j.world_ != world_) return;
    // Even for a small change the constraint is made anew; nothing here edits a live one.
    Disconnect(j);
    if (j.broken_) return;
    // A body the joint held, now destroyed, breaks it.
    RigidBody* connected = j.connectedBody_.Get();
    if ((j.connectedBody_.IsSet() && !connected) || (j.firstBody_.IsSet() && !j.firstBody_.Get())) {
        Break(j);
        return;
    }
    RigidBody* own = j.Owner().GetComponent<RigidBody>();
    // Linked before the checks below, so that BodyChanged on either body queues the joint again
    // when it has to wait.
    Link(j, own, connected);
    if (!own) {
        if (!j.complained_)
            Log::Error(j.TypeName(), " on \"", j.Owner().name, "\" needs a RigidBody on its object");
        j.complained_ = true;
        if (std::find(waiting_.begin(), waiting_.end(), &j) == waiting_.end()) waiting_.push_back(&j);
        return;
    }
    if (own == connected) {
        if (!j.complained_)
            Log::Error(j.TypeName(), " on \"", j.Owner().name, "\" is connected to its own body");
        j.complained_ = true;
        return;
    }
    // Either body disabled, or not built yet: it waits for them.
    if (!Mine(*own) || !own->body_) return;
    if (connected && (!Mine(*connected) || !connected->body_)) return;
    Connect(j, *own, connected);
}

void JointMirror::Connect(Joint& j, RigidBody& own, RigidBody* connected) {
    if (!j.configured_) {
        // The joint's frame as the bodies stand now, in each one's (unscaled) space.
        const Transform& t = own.GetTransform();
        // For unturned, unscaled objects with own at (10,0,0), connected at (12,0,0) and anchor
        // (1,0,0), the world point is (11,0,0), which is (1,0,0) in own space and (-1,0,0) in
        // connected space.
        const btTransform world = ToBt(t.TransformPoint(j.anchor_), t.Rotation() * j.FrameRotation());
        const btTransform inOwn = ObjectPose(t).inverse() * world;
        const btTransform inConnected =
            connected ? ObjectPose(connected->GetTransform()).inverse() * world : world;
        j.ownFramePosition_ = FromBt(inOwn.getOrigin());
        j.ownFrameRotation_ = FromBt(inOwn.getRotation());
        j.connectedFramePosition_ = FromBt(inConnected.getOrigin());
        j.connectedFrameRotation_ = FromBt(inConnected.getRotation());
        j.firstBody_ = &own;
        j.configured_ = true;
    }
    // Bullet's bodies sit at their centre of mass frame, not at the object's origin.
    auto inBody = [](const RigidBody& b, const Vec3& p, const Quat& q) {
        // Example: with the centre of mass at (0,1,0), unturned, a frame at (0,3,0) becomes
        // (0,2,0).
        return ToBt(b.comPosition_, b.comRotation_).inverse() * ToBt(p, q);
    };
    const btTransform frameA = inBody(own, j.ownFramePosition_, j.ownFrameRotation_);
    const btTransform frameB = connected
                                   ? inBody(*connected, j.connectedFramePosition_, j.connectedFrameRotation_)
                                   : ToBt(j.connectedFramePosition_, j.connectedFrameRotation_);
    btRigidBody& other = connected ? *connected->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = j.MakeConstraint(*own.body_, other, frameA, frameB);
    // Bullet compares impulses, so the force is multiplied by the step: 500 N over 0.02 s gives 10
    // N s. At 0 Bullet's default threshold stays, which is infinite.
    if (j.breakForce_ > 0) j.constraint_->setBreakingImpulseThreshold(j.breakForce_ * Time::FixedDeltaTime());
    bullet_->addConstraint(j.constraint_.get(), !j.enableCollision_);
    j.builtIndex_ = static_cast<int>(connected_.size());
    connected_.push_back(&j);
    // A sleeping body would not react to the new constraint.
    bullet_->Activate(own.body_.get());
    if (connected) bullet_->Activate(connected->body_.get());
}

void JointMirror::Disconnect(Joint& j) {
    if (!j.constraint_) return;
    // The world must let go of the constraint before it is freed.
    bullet_->removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    // Swap with the last: the order only decides which broken joint is noticed first.
    const int index = j.builtIndex_;
    connected_[index] = connected_.back();
    connected_[index]->builtIndex_ = index;
    connected_.pop_back();
    // Set after the swap: if the joint was itself the last, the swap has just written its index
    // again.
    j.builtIndex_ = -1;
    // The bodies it held move apart now.
    if (j.linkedOwn_ && j.linkedOwn_->body_) bullet_->Activate(j.linkedOwn_->body_.get());
    if (j.linkedConnected_ && j.linkedConnected_->body_) bullet_->Activate(j.linkedConnected_->body_.get());
}

void JointMirror::Break(Joint& j) {
    Disconnect(j);
    Link(j, nullptr, nullptr);
    // Resolve stops early while this is set; SetConnectedBody clears it.
    j.broken_ = true;
}

void JointMirror::Detach(RigidBody& b) {
    // Disconnect and Queue leave joints_ alone, so the loop can walk it directly.
    for (Joint* j : b.joints_) {
        Disconnect(*j);
        if (j->registered_ && j->world_ == world_) Queue(*j);
    }
}

void JointMirror::BodyChanged(RigidBody& b) {
    for (Joint* j : b.joints_)
        if (j->registered_ && j->world_ == world_) Queue(*j);
    // A joint on the object that found no body before finds this one now.
    for (size_t i = 0; i < waiting_.size();) {
        if (&waiting_[i]->Owner() == &b.Owner()) {
            Queue(*waiting_[i]);
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void JointMirror::AfterStep() {
    for (size_t i = 0; i < connected_.size();) {
        Joint* j = connected_[i];
        // Bullet disables a constraint whose impulse passed the threshold.
        if (j->constraint_->isEnabled()) {
            ++i;
            continue;
        }
        Break(*j);  // the last one moved into i: look at it next
    }
}

}  // namespace engine
