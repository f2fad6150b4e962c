#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace game {

class FXScaleCurve;
class TweenColor;
class TweenScale;

// The cart gauge: a main fill that eases towards the share of the cart in use and a lead fill
// drawn a little ahead of it at the true share, with a marker that pulses and lights up while
// the eased fill is above FULL.
class UICapacity : public engine::Component {
public:
    static void RegisterType();
    // Above this eased fill the cart counts as full.
    static constexpr float FULL = 0.95f;
    // The lead fill stays empty up to this share, and is drawn this far ahead beyond it.
    static constexpr float EMPTY = 0.0005f;
    static constexpr float LEAD = 0.007f;
    // Share of the remaining gap the main fill covers per second.
    static constexpr float EASE = 3;

    engine::Ref<engine::Slider> sliderMain;
    engine::Ref<engine::Slider> sliderInc;
    engine::Ref<FXScaleCurve> nodeFull_scaleCurve;
    engine::Ref<TweenScale> nodeFull_fill;
    engine::Ref<TweenColor> nodeFull_icon;

    bool IsFull() const { return isFull; }
    // Switches the full marker's pulse, fill and icon colour; the same value does nothing.
    void SetIsFull(bool value);
    float CurPercent() const { return curPercent; }
    float CurTargetPercent() const { return curTargetPercent; }

    void OnCreate() override;
    void OnFrame() override;

private:
    float curPercent = 0;
    float curTargetPercent = 0;
    bool isFull = false;
};

}  // namespace game
