#pragma once

#include <string>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/Record.h"

namespace engine {

class Transform;

// A keyed clip for an Animator: curves of local position, rotation (Euler degrees) and
// scale for transforms named by their path below the animated object. An axis whose curve
// has no keys is not animated, so a clip can move one axis and leave the others to the
// scene or to code.
//
// Content ("type": "AnimationClip"):
//   {"length": 1.0, "wrapMode": "Loop", "tracks": [
//      {"path": "Arm/Bucket", "rotation": {"x": [[0, 0], [0.5, -40], [1, 0]]}},
//      {"path": "", "position": {"y": [[0, 0], [1, 0.2]]}}]}
class AnimationClip : public DataAsset {
public:
    static void RegisterType();
    // How the clip's time runs on past its length.
    enum class WrapMode {
        Once = 0,      // play to the end and hold the last pose
        Loop = 1,      // start again from the beginning
        PingPong = 2,  // run backwards, then forwards again
    };

    // Three curves, one per axis; an empty curve leaves its axis alone.
    struct Curve3 {
        RUBBLE_RECORD_MARK;
        Curve x;
        Curve y;
        Curve z;
        bool Empty() const { return x.Keys().empty() && y.Keys().empty() && z.Keys().empty(); }
        // Reads the animated axes at time t over the given base value.
        Vec3 Sample(float t, const Vec3& base) const;
    };

    struct Track {
        RUBBLE_RECORD_MARK;
        std::string path;  // below the animated object, '/'-separated; "" is the object itself
        Curve3 position;
        Curve3 rotation;  // Euler degrees
        Curve3 scale;
    };

    float length = 0.0f;  // seconds; 0 takes the time of the last key of any track
    WrapMode wrapMode = WrapMode::Loop;
    std::vector<Track> tracks;

    // The clip's duration: `length`, or the last key time when that is 0.
    float Length() const;
    // Maps a play time to a time inside the clip by the wrap mode.
    float WrapTime(float time) const;
    // True once a Once clip has played to its end.
    bool IsFinished(float time) const { return wrapMode == WrapMode::Once && time >= Length(); }

    // Writes the pose of one track at clip time t (already wrapped) to a transform.
    // With weight < 1 the pose is blended from the transform's present pose.
    static void Apply(const Track& track, float t, Transform& target, float weight = 1.0f);
};

}  // namespace engine
