/*
 * Registers the animation types once per process, after the scene types.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AimConstraint.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/scene/SceneTypes.h"

namespace engine {

void RegisterAnimTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a call that comes back here during registration returns at
    // once instead of registering twice.
    done = true;
    RegisterSceneTypes();
    AimConstraint::RegisterType();
    AnimationClip::Curve3::RegisterType();
    AnimationClip::Track::RegisterType();
    AnimationClip::RegisterType();
    Animator::Parameter::RegisterType();
    Animator::State::RegisterType();
    Animator::RegisterType();
    Rig::RegisterType();
}

}  // namespace engine
