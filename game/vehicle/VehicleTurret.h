#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

// A joint of a gun that turns towards a target point within limits: a tank has one for the
// horizontal swing (y) and one under it for the elevation (x). It drives only the world Euler
// angles whose flags are set and leaves the others as its parent puts them.
class VehicleTurret : public engine::Component {
public:
    static void RegisterType();
    // Within this of its aim rotation (quaternion dot product) the turret is on target.
    static constexpr float AIMED_DOT = 0.95f;

    // Turning rate, degrees per second.
    float speed = 30;
    // Lower and upper bound of each driven angle, degrees. Angles are taken in -180..180, so a
    // negative lower limit binds: (-20, 10) on x lets a barrel rise 20 degrees and dip 10.
    engine::Vec2 limit{-360, 360};
    bool x = false;
    bool y = false;
    bool z = false;
    // The point to aim at.
    engine::Ref<engine::SceneObject> target;

    // The present world rotation is within about 36 degrees of the last aim rotation. The dot
    // product is taken unsigned: q and -q are the same rotation, and a turret that turned the
    // short way round ends on the negated aim quaternion.
    bool Aimed() const;
    engine::Vec3 TargetDir() const { return targetDir; }
    engine::Quat TargetRot() const { return targetRot; }

    void OnFrame() override;

private:
    engine::Vec3 targetDir{0, 0, 1};
    engine::Quat targetRot{1, 0, 0, 0};
};

}  // namespace game
