#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// Plays a curve per axis on its object's local position; axes not driven are left to others.
class FXPositionCurve : public engine::Component {
public:
    static void RegisterType();

    engine::Curve curveX, curveY, curveZ;
    // Which axes the curves drive.
    bool x = false, y = false, z = false;
    float duration = 1;
    bool loop = true;
    // The curves are offsets from the position the object had on creation.
    bool relative = true;

    float Timer() const { return timer; }
    engine::Vec3 CurValue() const { return curValue; }
    engine::Vec3 OriginValue() const { return originValue; }
    // The local position written last.
    engine::Vec3 Pos() const { return pos; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Evaluate(float t);
    void Apply();

    float timer = 0;
    engine::Vec3 curValue{0};
    engine::Vec3 originValue{0};
    engine::Vec3 pos{0};
};

}  // namespace game
