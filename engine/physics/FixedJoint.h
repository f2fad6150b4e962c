#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Holds its body to the connected one (or to the world) as they stood when it connected
// them, until it breaks: a pane glued into a frame, a part bolted to a vehicle.
class FixedJoint : public Joint {
public:
    static void RegisterType();

protected:
    Quat FrameRotation() const override { return Quat(1, 0, 0, 0); }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;
};

}  // namespace engine
