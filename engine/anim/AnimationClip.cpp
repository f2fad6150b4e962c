/*
 * Samples keyframed tracks and writes them into a Transform's local position, rotation and scale.
 * A playback time goes through WrapTime first, which folds it into the clip's length; Apply then
 * samples one track at that time and blends the result over the target's present pose. Channels
 * and axes without keys leave the target's own values in place.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/CurveCodec.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {

// Reads the final key as the latest, so keys must be in time order; a curve without keys counts as
// 0.
float LastKeyTime(const Curve& curve) {
    return curve.Keys().empty() ? 0.0f : curve.Keys().back().time;
}

float LastKeyTime(const AnimationClip::Curve3& curves) {
    return std::max({LastKeyTime(curves.x), LastKeyTime(curves.y), LastKeyTime(curves.z)});
}

float SampleAxis(const Curve& curve, float t, float base) {
    return curve.Keys().empty() ? base : curve.Evaluate(t);
}

}  // namespace

Vec3 AnimationClip::Curve3::Sample(float t, const Vec3& base) const {
    return {SampleAxis(x, t, base.x), SampleAxis(y, t, base.y), SampleAxis(z, t, base.z)};
}

// A positive length wins even when keys run past it; otherwise the latest key of the tracks
// decides, so channels ending at 1.5 and 2 give 2.
float AnimationClip::Length() const {
    if (length > 0.0f) return length;
    float last = 0.0f;
    for (const Track& track : tracks)
        last = std::max(
            {last, LastKeyTime(track.position), LastKeyTime(track.rotation), LastKeyTime(track.scale)});
    return last;
}

float AnimationClip::WrapTime(float time) const {
    const float clipLength = Length();
    // A clip without duration has no period to wrap by, so it holds at time 0.
    if (clipLength <= 0.0f) return 0.0f;
    switch (wrapMode) {
        case WrapMode::Loop:
            return Mathf::Repeat(time, clipLength);
        case WrapMode::PingPong:
            return Mathf::PingPong(time, clipLength);
        case WrapMode::Once:
            break;
    }
    // Once holds the end pose: with length 2, time 2.5 gives 2 and a negative time gives 0.
    return std::clamp(time, 0.0f, clipLength);
}

// Does not wrap t itself. Blending starts from what the target holds now, so the order of
// successive calls matters: x at 0, sampled 10, weight 0.25 gives 2.5.
void AnimationClip::Apply(const Track& track, float t, Transform& target, float weight) {
    if (weight <= 0.0f) return;
    const bool blend = weight < 1.0f;
    if (!track.position.Empty()) {
        const Vec3 current = target.LocalPosition();
        const Vec3 pose = track.position.Sample(t, current);
        target.SetLocalPosition(blend ? Mathf::Lerp(current, pose, weight) : pose);
    }
    if (!track.rotation.Empty()) {
        const Quat current = target.LocalRotation();
        const bool allAxes = !track.rotation.x.Keys().empty() && !track.rotation.y.Keys().empty() &&
                             !track.rotation.z.Keys().empty();
        // A partial rotation track keeps the other axes of the present rotation.
        const Vec3 base = allAxes ? Vec3(0.0f) : Mathf::ToEuler(current);
        // Keys hold Euler angles, sampled per axis; only the finished rotation is blended as a
        // quaternion.
        const Quat pose = Mathf::Euler(track.rotation.Sample(t, base));
        target.SetLocalRotation(blend ? Mathf::Slerp(current, pose, weight) : pose);
    }
    if (!track.scale.Empty()) {
        const Vec3 current = target.LocalScale();
        const Vec3 pose = track.scale.Sample(t, current);
        target.SetLocalScale(blend ? Mathf::Lerp(current, pose, weight) : pose);
    }
}

RUBBLE_RECORD(AnimationClip::Curve3, "AnimationClip.Curve3") {
    type.Field("x", &AnimationClip::Curve3::x);
    type.Field("y", &AnimationClip::Curve3::y);
    type.Field("z", &AnimationClip::Curve3::z);
}

RUBBLE_RECORD(AnimationClip::Track, "AnimationClip.Track") {
    type.Field("path", &AnimationClip::Track::path);
    type.Field("position", &AnimationClip::Track::position);
    type.Field("rotation", &AnimationClip::Track::rotation);
    type.Field("scale", &AnimationClip::Track::scale);
}

RUBBLE_TYPE(AnimationClip, "AnimationClip", engine::DataAsset) {
    // The mode names are registered ahead of the wrapMode field that uses them.
    RUBBLE_ENUM(AnimationClip::WrapMode, "AnimationClip.WrapMode",
                {{"Once", AnimationClip::WrapMode::Once},
                 {"Loop", AnimationClip::WrapMode::Loop},
                 {"PingPong", AnimationClip::WrapMode::PingPong}});
    type.Field("length", &AnimationClip::length);
    type.Field("wrapMode", &AnimationClip::wrapMode);
    type.Field("tracks", &AnimationClip::tracks);
}

}  // namespace engine
