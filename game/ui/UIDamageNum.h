#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// One damage number: it starts at a random point near the hit as seen on the canvas, flies
// off in a random direction and slows down. It keeps its canvas position when the camera
// moves. Its template fades and removes it.
class UIDamageNum : public engine::Component {
public:
    static void RegisterType();
    // The colour of a critical hit's number.
    static constexpr engine::Color CRITICAL_COLOR{1, 0.75f, 0.15f, 1};

    engine::Ref<engine::Text> text;
    // Canvas units (min, max) between the hit's canvas point and the start.
    engine::Vec2 radius{0, 0};
    // Canvas units per second (min, max) of the first speed.
    engine::Vec2 emitSpeed{0, 0};
    // Per second: how fast the speed decays.
    float drag = 0;

    void Set(int damage, const engine::Vec3& worldPosition, bool critical);
    void OnFrame() override;

    engine::Vec2 UiPos() const { return uiPos; }
    engine::Vec2 CurSpeedEmit() const { return curSpeedEmit; }

private:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vec2 uiPos{0, 0};
    engine::Vec2 curSpeedEmit{0, 0};
};

}  // namespace game
