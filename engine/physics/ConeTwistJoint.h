#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// A ball joint with limits, for shoulders, hips and the links of a chain: its body may
// swing its twist axis (the joint's axis) within a cone about the pose it had when the
// joint first connected it, and twist about that axis within a span. The cone may be
// narrower one way than the other: swing1 is the span about the swing axis, swing2 the span
// about the axis perpendicular to both.
class ConeTwistJoint : public Joint {
public:
    static void RegisterType();

    // The axis swing1 turns about, in the object's local space (made perpendicular to the
    // twist axis).
    Vec3 SwingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vec3& axis);
    // Half-angles in degrees, 0..180.
    float Swing1() const { return swing1_; }
    void SetSwing1(float degrees);
    float Swing2() const { return swing2_; }
    void SetSwing2(float degrees);
    float Twist() const { return twist_; }
    void SetTwist(float degrees);

protected:
    Quat FrameRotation() const override;
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;

private:
    void SetSpan(float& span, float degrees, const char* what);

    Vec3 swingAxis_{0, 1, 0};
    float swing1_ = 45;
    float swing2_ = 45;
    float twist_ = 20;
};

}  // namespace engine
