/*
 * OnEnable records the start and clears the progress; OnFrame then moves the object in one of
 * three ways until it is close enough. The destination is read again every frame, so each way of
 * moving can follow a target. One arrival test after the move serves all three, and it ends the
 * flight before the listeners are told.
 */
#include "game/fx/FXMoveTo.h"

#include <algorithm>

#include "engine/anim/CurveCodec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/util/Bezier.h"

namespace game {

engine::Vec3 FXMoveTo::Destination() const {
    // If the target disappears in mid-flight, the next frame heads for targetPos instead.
    if (engine::SceneObject* o = target.Get()) return o->transform.Position();
    return targetPos;
}

void FXMoveTo::OnEnable() {
    bezier_t = 0;
    reached = false;
    t = 0;
    p = Destination();
    startPos = GetTransform().Position();
    startDistance = glm::distance(startPos, p);
}

void FXMoveTo::OnFrame() {
    if (reached) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform& tf = GetTransform();
    p = Destination();
    engine::Vec3 pos = tf.Position();
    bool pastTheEnd = false;
    switch (moveType) {
        case MoveType::Linear: {
            const engine::Vec3 to = p - pos;
            const float len = glm::length(to);
            const float step = linearSpeed * dt;
            // Lands on the destination when one step would reach or pass it, so the object does
            // not swing back and forth around it. At speed 10 and a frame of 0.1 s the step is 1:
            // from 3 away it moves 1, from 0.8 away it lands. The zero test also keeps the
            // division from a zero length.
            pos = len <= step || len <= 0 ? p : pos + to / len * step;
            break;
        }
        case MoveType::Lerp:
            // Covers a share of what is left, so the flight slows down as it nears and relies on
            // threshold to end. At lerpSpeed 5 and a frame of 0.02 s the share is a tenth; the cap
            // at 1 stops a long frame from overshooting.
            pos = pos + (p - pos) * std::min(1.0f, lerpSpeed * dt);
            break;
        case MoveType::Bezier:
            bezier_t += bezierSpeed * dt;
            // Recomputed each frame because the destination may have moved, which bends the rest
            // of the curve towards it.
            m = (startPos + p) * 0.5f;
            // Past the curve's end the point would run on away from the destination: a flight
            // whose parameter reaches 1 lands there.
            pastTheEnd = bezier_t >= 1;
            pos = pastTheEnd ? p : Bezier::Quad(startPos, m + bezierOffset, p, bezier_t);
            break;
    }
    tf.SetPosition(pos);
    d = glm::distance(pos, p);
    // Starting 10 away with 4 left gives a progress of 0.6. The clamp holds it at 0 when a target
    // has moved farther off than it was at the start.
    if (enableScaleCurve) {
        // At the start the object is already there: the flight counts as done.
        t = startDistance > 0 ? 1 - std::clamp(d / startDistance, 0.0f, 1.0f) : 1;
        s = scaleCurve.Evaluate(t);
        tf.SetLocalScale(engine::Vec3(s));
    }
    // An arrival within threshold is not snapped, so the object may rest up to that distance short
    // of the destination.
    if (d <= threshold || pastTheEnd) {
        reached = true;
        // Disabled before the event fires, so a listener that enables the component for another
        // flight is not undone here.
        SetEnabled(false);
        onReachTarget.Invoke();
    }
}

RUBBLE_TYPE(FXMoveTo, "FXMoveTo", engine::Component) {
    RUBBLE_ENUM(FXMoveTo::MoveType, "FXMoveTo.MoveType",
                {{"Linear", FXMoveTo::MoveType::Linear},
                 {"Lerp", FXMoveTo::MoveType::Lerp},
                 {"Bezier", FXMoveTo::MoveType::Bezier}});
    type.Field("moveType", &FXMoveTo::moveType);
    type.Field("linearSpeed", &FXMoveTo::linearSpeed);
    type.Field("lerpSpeed", &FXMoveTo::lerpSpeed);
    type.Field("bezierOffset", &FXMoveTo::bezierOffset);
    type.Field("bezierSpeed", &FXMoveTo::bezierSpeed);
    type.Field("threshold", &FXMoveTo::threshold);
    type.Field("enableScaleCurve", &FXMoveTo::enableScaleCurve);
    type.Field("scaleCurve", &FXMoveTo::scaleCurve);
    type.Field("onReachTarget", &FXMoveTo::onReachTarget);
    type.Field("target", &FXMoveTo::target);
    type.Field("targetPos", &FXMoveTo::targetPos);
}

}  // namespace game
