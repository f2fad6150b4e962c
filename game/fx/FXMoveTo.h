#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"

namespace engine {
class Transform;
}

namespace game {

// Flies its object to a fixed point or a moving target and reports the arrival. Enabling the
// component starts a flight from where the object is; arriving disables it again.
class FXMoveTo : public engine::Component {
public:
    static void RegisterType();
    enum class MoveType { Linear = 0, Lerp = 1, Bezier = 2 };

    MoveType moveType = MoveType::Linear;
    float linearSpeed = 1;
    float lerpSpeed = 1;
    engine::Vec3 bezierOffset{0, 1, 0};
    float bezierSpeed = 1;
    float threshold = 0.1f;
    bool enableScaleCurve = false;
    engine::Curve scaleCurve;
    engine::EventList onReachTarget;
    // A moving target wins over targetPos while it exists.
    engine::Ref<engine::SceneObject> target;
    engine::Vec3 targetPos{0};

    bool Reached() const { return reached; }
    // Progress of the flight: 1 - distance left / distance at the start, in 0..1.
    float T() const { return t; }

    void OnEnable() override;
    void OnFrame() override;

private:
    engine::Vec3 Destination() const;

    bool reached = false;
    float startDistance = 0;
    engine::Vec3 startPos{0};
    engine::Vec3 p{0};
    engine::Vec3 m{0};
    float d = 0;
    float t = 0;
    float s = 0;
    float bezier_t = 0;
};

}  // namespace game
