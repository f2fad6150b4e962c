#include "engine/anim/AimConstraint.h"

#include "engine/anim/Rig.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

void AimConstraint::OnEnable() {
    rig_ = Ref<Rig>(GetComponentInParent<Rig>());
}

void AimConstraint::OnHierarchyChanged() {
    rig_ = Ref<Rig>(GetComponentInParent<Rig>());
}

void AimConstraint::OnDisable() {
    if (SceneObject* o = written_.Get()) Release(o->transform);
}

void AimConstraint::OnLateFrame() {
    Apply();
}

Rig* AimConstraint::GetRig() const {
    return rig_.Get();
}

float AimConstraint::EffectiveWeight() const {
    const float own = Mathf::Clamp01(weight);
    const Rig* rig = rig_.Get();
    return rig ? own * rig->EffectiveWeight() : own;
}

Transform* AimConstraint::Constrained() const {
    if (SceneObject* o = constrainedObject.Get()) return &o->transform;
    return &GetTransform();
}

void AimConstraint::Release(Transform& t) {
    // Only undo our own turn: a rotation someone else wrote since stays.
    if (t.LocalRotation() == lastWritten_) t.SetLocalRotation(source_);
    written_.Reset();
}

void AimConstraint::Apply() {
    Transform& t = *Constrained();
    if (SceneObject* previous = written_.Get(); previous && previous != &t.Owner())
        Release(previous->transform);

    // The pose to blend from: what the animator (or code) wrote this frame, or, when
    // nobody touched the rotation since our last write, the pose from before it.
    if (written_.Get() != &t.Owner() || t.LocalRotation() != lastWritten_) {
        source_ = t.LocalRotation();
        written_.Reset();
    }

    const float w = EffectiveWeight();
    const SceneObject* aimAt = target.Get();
    const Vec3 direction = aimAt ? aimAt->transform.Position() - t.Position() : Vec3(0.0f);
    if (w <= 0.0f || Mathf::Magnitude(direction) < Mathf::EPSILON ||
        Mathf::Magnitude(aimAxis) < Mathf::EPSILON) {
        if (written_.Get()) Release(t);
        return;
    }

    // World rotation taking the aim axis onto the direction and the up axis towards worldUp.
    const Quat axes = Mathf::LookRotation(aimAxis, upAxis);
    const Quat aimed = Mathf::LookRotation(direction, worldUp) * glm::inverse(axes);
    const Quat parent = t.Parent() ? t.Parent()->Rotation() : Quat(1, 0, 0, 0);
    const Quat from = parent * source_;
    t.SetRotation(w >= 1.0f ? aimed : Mathf::Slerp(from, aimed, w));
    lastWritten_ = t.LocalRotation();
    written_ = Ref<SceneObject>(&t.Owner());
}

RUBBLE_TYPE(AimConstraint, "AimConstraint", engine::Component) {
    type.Field("constrainedObject", &AimConstraint::constrainedObject);
    type.Field("target", &AimConstraint::target);
    type.Field("weight", &AimConstraint::weight);
    type.Field("aimAxis", &AimConstraint::aimAxis);
    type.Field("upAxis", &AimConstraint::upAxis);
    type.Field("worldUp", &AimConstraint::worldUp);
}

}  // namespace engine
