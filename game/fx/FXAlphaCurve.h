#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace game {

// Plays a curve on the opacity of its object's canvas group and image.
class FXAlphaCurve : public engine::Component {
public:
    static void RegisterType();

    // Opacity (or its factor) over the pass, time 0 to 1.
    engine::Curve curve;
    float duration = 1;
    bool loop = false;
    // The curve scales the opacity the object had on creation.
    bool mutiplier = true;
    // Destroy the object when a pass that does not loop is over.
    bool destroyWhenComplete = false;

    float Timer() const { return timer; }
    float CurValue() const { return curValue; }
    float OriginValue() const { return originValue; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();

    float timer = 0;
    float curValue = 0;
    float originValue = 0;
    engine::Ref<engine::CanvasGroup> canvasGrounp;
    engine::Ref<engine::Image> image;
};

}  // namespace game
