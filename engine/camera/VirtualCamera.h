#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// A camera rig: a pose the main camera can take. The CameraBrain on the main camera films
// through the enabled rig of highest priority (of equals, the one enabled last) and blends
// when that changes.
//
// A rig with a follow target keeps itself at the target plus `followOffset`, damped per
// axis; one with a look-at target turns to face it. Without them it stays where the scene
// put it. Every enabled rig updates its own transform each frame, live or not, so a blend
// heads for where the next rig really is.
class VirtualCamera : public Component {
public:
    static void RegisterType();
    // The axes `followOffset` and `followDamping` are measured in.
    enum class FollowSpace {
        World = 0,      // world axes
        Target = 1,     // the follow target's axes
        TargetYaw = 2,  // the target's heading only: stays level when the target tilts
    };

    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        float fieldOfView = 60.0f;
    };

    int priority = 10;
    Ref<SceneObject> follow;
    Vec3 followOffset{0.0f, 5.0f, -10.0f};
    FollowSpace followSpace = FollowSpace::World;
    // Seconds to cover a step of the target (99% of it), per axis; 0 follows rigidly.
    Vec3 followDamping{0.0f};
    Ref<SceneObject> lookAt;
    Vec3 lookAtOffset{0.0f};     // in the look-at target's axes
    float lookAtDamping = 0.0f;  // seconds, as followDamping
    float fieldOfView = 60.0f;   // vertical, degrees

    int Priority() const { return priority; }
    void SetPriority(int value) { priority = value; }
    // Sets the look-at target (a zone aims its rig at whatever entered it).
    void SetLookAt(SceneObject* target) { lookAt = Ref<SceneObject>(target); }
    void SetFollow(SceneObject* target) { follow = Ref<SceneObject>(target); }

    // Wins priority ties as if it had just been enabled.
    void Prioritize();
    // Enabling order: of two rigs of equal priority the larger number wins.
    uint64_t ActivationSerial() const { return activation_; }
    // The next update jumps straight to the targets, without damping.
    void Snap() { snap_ = true; }

    // The pose of the last update.
    Pose State() const;
    // Moves the rig towards its targets by dt seconds (the camera system calls this for
    // every enabled rig once per frame, before the brains).
    void UpdateRig(float dt);

    // The enabled rigs, in enabling order.
    static std::vector<VirtualCamera*> LiveRigs();
    // Of the enabled rigs, the one of highest priority; ties go to the latest enabled.
    static VirtualCamera* Highest();

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t activation_ = 0;
    bool snap_ = true;
};

}  // namespace engine
