#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Lets its body turn about one axis through the anchor only, like a door or a knee. With
// limits on, the angle stays between the lower and upper limit; 0 is the pose the bodies
// had when the joint first connected them, and positive angles turn the body by the right
// hand about the axis.
class HingeJoint : public Joint {
public:
    static void RegisterType();

    bool UseLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    // In degrees, within -180..180, the lower not above the upper.
    float LowerLimit() const { return lowerLimit_; }
    void SetLowerLimit(float degrees);
    float UpperLimit() const { return upperLimit_; }
    void SetUpperLimit(float degrees);
    // The body's angle about the axis now, in degrees; 0 while not connected.
    float Angle() const;

protected:
    Quat FrameRotation() const override;
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;

private:
    bool useLimits_ = false;
    float lowerLimit_ = -45;
    float upperLimit_ = 45;
};

}  // namespace engine
