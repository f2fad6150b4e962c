#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {

class Rig;
class SceneObject;
class Transform;

// Turns an object so that its aim axis points at a target: a turret at its aim point, a
// head at what it watches. Runs in OnLateFrame, after the animators have written the
// pose, and blends from that pose by `weight` times the weight of the nearest Rig above
// it (if any). When the constraint lets go (rig off, weight 0, no target, disabled) the
// object returns to the pose it had before the constraint turned it.
class AimConstraint : public Component {
public:
    static void RegisterType();
    Ref<SceneObject> constrainedObject;  // the object that turns; null for this object
    Ref<SceneObject> target;
    float weight = 1.0f;
    Vec3 aimAxis{0.0f, 0.0f, 1.0f};  // local axis that points at the target
    Vec3 upAxis{0.0f, 1.0f, 0.0f};   // local axis kept as close as possible to worldUp
    Vec3 worldUp{0.0f, 1.0f, 0.0f};

    // This constraint's weight times its rig's (0 when the rig is off).
    float EffectiveWeight() const;
    Rig* GetRig() const;
    // Applies the constraint now (the frame loop calls it in OnLateFrame).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;
    void OnHierarchyChanged() override;
    void OnLateFrame() override;

private:
    Transform* Constrained() const;
    void Release(Transform& t);

    Ref<Rig> rig_;
    Ref<SceneObject> written_;  // the object whose rotation this constraint last set
    Quat source_{1, 0, 0, 0};   // its local rotation before the constraint turned it
    Quat lastWritten_{1, 0, 0, 0};
};

}  // namespace engine
