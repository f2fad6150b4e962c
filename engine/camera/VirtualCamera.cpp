/*
 * Keeps a process-wide list of enabled camera rigs, picks the one to film through and moves each
 * rig after its targets. OnEnable and OnDisable maintain the list, while Highest and LiveRigs read
 * it. UpdateRig places the rig first and aims it second, writing both to the object's own
 * transform, which State then reads back as the pose.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraDamping.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {

std::vector<Ref<VirtualCamera>>& Live() {
    static std::vector<Ref<VirtualCamera>> live;
    return live;
}

// Shared by OnEnable and Prioritize and incremented before use, so serials start at 1 and no two
// rigs hold the same one; a priority tie therefore has one winner.
uint64_t g_activationCounter = 0;

// The rotation whose axes followOffset is measured in.
Quat FollowBasis(VirtualCamera::FollowSpace space, const Quat& targetRotation) {
    switch (space) {
        case VirtualCamera::FollowSpace::Target:
            return targetRotation;
        case VirtualCamera::FollowSpace::TargetYaw: {
            const Vec3 forward = targetRotation * Vec3(0, 0, 1);
            // A target facing straight up or down has no heading to measure, so the offset falls
            // back to world axes. Otherwise atan2 takes x before z, which makes +Z 0 degrees and
            // +X 90.
            if (forward.x * forward.x + forward.z * forward.z < Mathf::EPSILON) return Quat(1, 0, 0, 0);
            return Mathf::AngleAxis(std::atan2(forward.x, forward.z) * Mathf::RAD2DEG, Vec3(0, 1, 0));
        }
        case VirtualCamera::FollowSpace::World:
            break;
    }
    return Quat(1, 0, 0, 0);
}

}  // namespace

void VirtualCamera::OnEnable() {
    activation_ = ++g_activationCounter;
    snap_ = true;  // a rig coming back starts where its targets are, not where it was left
    Live().push_back(Ref<VirtualCamera>(this));
}

void VirtualCamera::OnDisable() {
    auto& live = Live();
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const Ref<VirtualCamera>& r) { return r.Get() == this; }),
               live.end());
}

// Only the serial changes; the rig keeps its place in the live list.
void VirtualCamera::Prioritize() {
    activation_ = ++g_activationCounter;
}

// Returns a separate list of pointers, so enabling or disabling a rig while looping over it does
// not disturb the loop.
std::vector<VirtualCamera*> VirtualCamera::LiveRigs() {
    std::vector<VirtualCamera*> out;
    for (const Ref<VirtualCamera>& r : Live())
        if (VirtualCamera* rig = r.Get()) out.push_back(rig);
    return out;
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& r : Live()) {
        VirtualCamera* rig = r.Get();
        if (!rig || !rig->IsActiveAndEnabled()) continue;
        // With priorities 10, 20, 20 and serials 3, 1, 2, the third rig wins: 20 beats 10, then
        // serial 2 beats 1.
        if (!best || rig->priority > best->priority ||
            (rig->priority == best->priority && rig->activation_ > best->activation_))
            best = rig;
    }
    return best;
}

VirtualCamera::Pose VirtualCamera::State() const {
    return {GetTransform().Position(), GetTransform().Rotation(), fieldOfView};
}

void VirtualCamera::UpdateRig(float dt) {
    Transform& self = GetTransform();
    if (const SceneObject* target = follow.Get()) {
        const Quat basis = FollowBasis(followSpace, target->transform.Rotation());
        const Vec3 desired = target->transform.Position() + basis * followOffset;
        if (snap_) {
            self.SetPosition(desired);
        } else {
            // Damp each axis of the lag separately, in the offset's own axes.
            Vec3 lag = glm::inverse(basis) * (desired - self.Position());
            // Applied gives the share of the lag to cover in this step. At 0.25, a lag of 4 on one
            // axis shrinks to 3, and the rig ends up 3 short of the desired point on that axis.
            for (int axis = 0; axis < 3; ++axis)
                lag[axis] *= 1.0f - CameraDamping::Applied(followDamping[axis], dt);
            self.SetPosition(desired - basis * lag);
        }
    }
    // Runs after the follow step so that the aim is taken from the position just set, not from
    // last frame's.
    if (const SceneObject* target = lookAt.Get()) {
        const Vec3 point = target->transform.Position() + target->transform.Rotation() * lookAtOffset;
        const Vec3 direction = point - self.Position();
        // A rig sitting on its look-at point has no direction to face, so it keeps its rotation.
        if (Mathf::Magnitude(direction) > Mathf::EPSILON) {
            const Quat desired = Mathf::LookRotation(direction);
            self.SetRotation(
                snap_ ? desired
                      : Mathf::Slerp(self.Rotation(), desired, CameraDamping::Applied(lookAtDamping, dt)));
        }
    }
    // Used up by one update even without targets, so a target set later is approached with damping
    // unless Snap is called again.
    snap_ = false;
}

RUBBLE_TYPE(VirtualCamera, "VirtualCamera", engine::Component) {
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "camera rigs", [](Runtime&) { Live().clear(); });
    RUBBLE_ENUM(VirtualCamera::FollowSpace, "VirtualCamera.FollowSpace",
                {{"World", VirtualCamera::FollowSpace::World},
                 {"Target", VirtualCamera::FollowSpace::Target},
                 {"TargetYaw", VirtualCamera::FollowSpace::TargetYaw}});
    type.Field("priority", &VirtualCamera::priority);
    type.Field("follow", &VirtualCamera::follow);
    type.Field("followOffset", &VirtualCamera::followOffset);
    type.Field("followSpace", &VirtualCamera::followSpace);
    type.Field("followDamping", &VirtualCamera::followDamping);
    type.Field("lookAt", &VirtualCamera::lookAt);
    type.Field("lookAtOffset", &VirtualCamera::lookAtOffset);
    type.Field("lookAtDamping", &VirtualCamera::lookAtDamping);
    type.Field("fieldOfView", &VirtualCamera::fieldOfView);
    type.Method("SetPriority", &VirtualCamera::SetPriority);
    type.Method("SetLookAt", &VirtualCamera::SetLookAt);
    type.Method("SetFollow", &VirtualCamera::SetFollow);
    type.Method("Prioritize", &VirtualCamera::Prioritize);
    type.Method("Snap", &VirtualCamera::Snap);
}

}  // namespace engine
