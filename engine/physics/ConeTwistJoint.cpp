/*
 * Holds the swing and twist limits of a joint and turns them into a Bullet cone-twist constraint.
 * The setters log and refuse invalid values, keeping the old ones, and call Changed only when the
 * stored value differs. FrameRotation orients the joint's frame from its two axes, and
 * MakeConstraint applies the limits to the constraint it hands back.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/reflect/Codec.h"

namespace engine {

void ConeTwistJoint::SetSwingAxis(const Vec3& axis) {
    // A vector this short gives no reliable direction. Longer ones are stored without normalising,
    // so going from (0, 1, 0) to (0, 2, 0) still counts as a change.
    if (!bullet::Finite(axis) || glm::length(axis) < 1e-6f) {
        Log::Error("ConeTwistJoint on \"", Owner().name,
                   "\": swing axis refused; it must be finite and not zero");
        return;
    }
    if (axis == swingAxis_) return;
    swingAxis_ = axis;
    Changed();
}

// Shared by the three limit setters: span refers to the member to overwrite, and what names it in
// the log.
void ConeTwistJoint::SetSpan(float& span, float degrees, const char* what) {
    // The finite test catches NaN, which would pass both range tests. The ends 0 and 180 are
    // accepted.
    if (!std::isfinite(degrees) || degrees < 0 || degrees > 180) {
        Log::Error("ConeTwistJoint on \"", Owner().name, "\": ", what, " ", degrees,
                   " refused; spans lie in 0..180");
        return;
    }
    if (degrees == span) return;
    span = degrees;
    Changed();
}

void ConeTwistJoint::SetSwing1(float degrees) {
    SetSpan(swing1_, degrees, "swing1");
}

void ConeTwistJoint::SetSwing2(float degrees) {
    SetSpan(swing2_, degrees, "swing2");
}

void ConeTwistJoint::SetTwist(float degrees) {
    SetSpan(twist_, degrees, "twist");
}

Quat ConeTwistJoint::FrameRotation() const {
    // Bullet twists about its frame's x axis and swings first about z.
    return AxesRotation(Axis(), swingAxis_);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    // Bullet takes the spans in radians, in the order swing 1, swing 2, twist: the defaults 45, 45
    // and 20 become about 0.785, 0.785 and 0.349.
    cone->setLimit(glm::radians(swing1_), glm::radians(swing2_), glm::radians(twist_));
    return cone;
}

RUBBLE_TYPE(ConeTwistJoint, "ConeTwistJoint", engine::Joint) {
    type.Property("swingAxis", &ConeTwistJoint::SwingAxis, &ConeTwistJoint::SetSwingAxis);
    type.Property("swing1", &ConeTwistJoint::Swing1, &ConeTwistJoint::SetSwing1);
    type.Property("swing2", &ConeTwistJoint::Swing2, &ConeTwistJoint::SetSwing2);
    type.Property("twist", &ConeTwistJoint::Twist, &ConeTwistJoint::SetTwist);
}

}  // namespace engine
