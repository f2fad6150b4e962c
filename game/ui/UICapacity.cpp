/*
 * Shows how full the vehicle's basket is with two sliders and a full marker. Each frame eases the
 * main fill, reads the current share, places the lead fill and then updates the marker. The eased
 * value, not the real share, decides when the marker switches, so it lights only once the main
 * fill has visibly arrived.
 */
#include "game/ui/UICapacity.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/fx/FXScaleCurve.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenScale.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleBasket.h"

namespace game {

namespace {
void SetSlider(const engine::Ref<engine::Slider>& slider, float value) {
    if (engine::Slider* s = slider.Get()) s->SetValue(value);
}
}  // namespace

// Both fills start empty and rise from zero once frames run.
void UICapacity::OnCreate() {
    SetSlider(sliderMain, 0);
    SetSlider(sliderInc, 0);
}

void UICapacity::OnFrame() {
    // The main fill follows the share read last frame, so the lead fill is always ahead.
    curPercent = engine::Mathf::Lerp(curPercent, curTargetPercent, engine::Time::DeltaTime() * EASE);
    SetSlider(sliderMain, curPercent);
    GameManager* game = GameManager::instance.Get();
    // The local variable game does not hide the namespace here, because a name before :: is looked
    // up only among namespaces and types.
    game::Vehicle* vehicle = game ? game->Vehicle() : nullptr;
    const VehicleBasket* cart = vehicle ? vehicle->basket.Get() : nullptr;
    // With no game manager, vehicle or basket the share is 0, so the gauge drains smoothly.
    curTargetPercent = cart ? cart->CapacityPercent() : 0;
    // A share of 0.5 is drawn at 0.507, while 0.0005 or less is drawn as 0, so an empty cart shows
    // no sliver.
    SetSlider(sliderInc, curTargetPercent <= EMPTY ? 0 : curTargetPercent + LEAD);
    SetIsFull(curPercent > FULL);
}

// OnFrame calls this every frame, so the early return keeps the pulse and tweens from being
// restarted each time.
void UICapacity::SetIsFull(bool value) {
    if (value == isFull) return;
    isFull = value;
    if (FXScaleCurve* pulse = nodeFull_scaleCurve.Get()) pulse->SetIsPlaying(value);
    if (TweenScale* fill = nodeFull_fill.Get()) fill->SetState(value);
    if (TweenColor* icon = nodeFull_icon.Get()) icon->SetState(value);
}

RUBBLE_TYPE(UICapacity, "UICapacity", engine::Component) {
    type.Field("sliderMain", &UICapacity::sliderMain);
    type.Field("sliderInc", &UICapacity::sliderInc);
    type.Field("nodeFull_scaleCurve", &UICapacity::nodeFull_scaleCurve);
    type.Field("nodeFull_fill", &UICapacity::nodeFull_fill);
    type.Field("nodeFull_icon", &UICapacity::nodeFull_icon);
    type.Method("SetIsFull", &UICapacity::SetIsFull);
}

}  // namespace game
