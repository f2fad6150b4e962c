/*
 * Turns an axis and an optional pair of angle limits in degrees into a Bullet hinge constraint.
 * The setters check and store a value, then call Changed, which queues the joint so that its
 * constraint is dropped and made again with the new limits. The captured joint frame survives
 * that, so angle 0 stays the same pose. Angle reads the live constraint back in degrees.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {

// Both ends count as valid; NaN and infinity are refused.
bool ValidAngle(float degrees) {
    return std::isfinite(degrees) && degrees >= -180 && degrees <= 180;
}

}  // namespace

void HingeJoint::SetUseLimits(bool use) {
    if (use == useLimits_) return;
    useLimits_ = use;
    Changed();
}

void HingeJoint::SetLowerLimit(float degrees) {
    if (!ValidAngle(degrees)) {
        Log::Error("HingeJoint on \"", Owner().name, "\": lower limit ", degrees,
                   " refused; limits lie in -180..180");
        return;
    }
    if (degrees == lowerLimit_) return;
    lowerLimit_ = degrees;
    Changed();
}

void HingeJoint::SetUpperLimit(float degrees) {
    if (!ValidAngle(degrees)) {
        Log::Error("HingeJoint on \"", Owner().name, "\": upper limit ", degrees,
                   " refused; limits lie in -180..180");
        return;
    }
    if (degrees == upperLimit_) return;
    upperLimit_ = degrees;
    Changed();
}

float HingeJoint::Angle() const {
    // The cast holds because MakeConstraint makes nothing but a btHingeConstraint.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? glm::degrees(hinge->getHingeAngle()) : 0.0f;
}

Quat HingeJoint::FrameRotation() const {
    // Bullet's hinge turns about its frame's z axis.
    const glm::mat3 m = glm::mat3_cast(AxesRotation(Axis(), Axis()));
    // AxesRotation puts the axis in column 0; moving the columns round by one puts it in column 2,
    // which is z, and keeps the matrix a rotation. For axis (1,0,0) the columns become (0,1,0),
    // (0,0,1), (1,0,0).
    return glm::quat_cast(glm::mat3(m[1], m[2], m[0]));
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    if (useLimits_) {
        // Limits given the wrong way round still mean the range between them.
        const float lo = std::min(lowerLimit_, upperLimit_), hi = std::max(lowerLimit_, upperLimit_);
        hinge->setLimit(glm::radians(lo), glm::radians(hi));
    }
    return hinge;
}

RUBBLE_TYPE(HingeJoint, "HingeJoint", engine::Joint) {
    type.Property("useLimits", &HingeJoint::UseLimits, &HingeJoint::SetUseLimits);
    type.Property("lowerLimit", &HingeJoint::LowerLimit, &HingeJoint::SetLowerLimit);
    type.Property("upperLimit", &HingeJoint::UpperLimit, &HingeJoint::SetUpperLimit);
}

}  // namespace engine
