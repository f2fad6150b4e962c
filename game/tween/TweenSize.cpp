/*
 * Drives the size delta of a UI rectangle between an in and an out size. WriteTarget turns a tween
 * value into a size through Rect and, in relative mode, OriginValue, while the completion methods
 * store the reached state, run the listeners and then carry out the follow-up options. The
 * registration at the end exposes the settings and operations by name.
 */
#include "game/tween/TweenSize.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/tween/TweenDriver.h"

namespace game {

engine::RectTransform* TweenSize::Rect() {
    return TweenDriver::Find(*this, rectTransform);
}

// Reads the size once and keeps it, so later calls return the same base even after the tween has
// resized the rectangle.
engine::Vec3 TweenSize::OriginValue() {
    if (!originValueSet) {
        if (auto* rect = Rect()) originValue = engine::Vec3(rect->SizeDelta(), 0.0f);
        originValueSet = true;
    }
    return originValue;
}

// An axis that is switched off keeps the rectangle's current size, because the write starts from
// that size and replaces only the chosen parts.
void TweenSize::WriteTarget(const engine::Vec2& value) {
    auto* rect = Rect();
    if (!rect) return;
    engine::Vec2 size = rect->SizeDelta();
    // With an origin width of 200 and a value of 100, relative mode writes 300 and absolute mode
    // writes 100. Adding to the current width instead would grow it on every write.
    if (x) size.x = relative ? OriginValue().x + value.x : value.x;
    if (y) size.y = relative ? OriginValue().y + value.y : value.y;
    rect->SetSizeDelta(size);
}

void TweenSize::OnRequest() {
    if (activeWhenIn) Owner().SetActive(true);
}

// The state is stored before the listeners run, so they read true. Out comes last, so they have
// finished before the way back is requested.
void TweenSize::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// Listeners run while the object is still active and not yet given to Destroy.
void TweenSize::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
}

RUBBLE_TYPE(TweenSize, "TweenSize", engine::Component) {
    type.Field("valueIn", &TweenSize::valueIn);
    type.Field("valueOut", &TweenSize::valueOut);
    type.Field("timeIn", &TweenSize::timeIn);
    type.Field("timeOut", &TweenSize::timeOut);
    type.Field("easeIn", &TweenSize::easeIn);
    type.Field("easeOut", &TweenSize::easeOut);
    type.Field("delayIn", &TweenSize::delayIn);
    type.Field("delayOut", &TweenSize::delayOut);
    type.Field("startState", &TweenSize::startState);
    type.Field("activeWhenIn", &TweenSize::activeWhenIn);
    type.Field("disactiveWhenOut", &TweenSize::disactiveWhenOut);
    type.Field("destroyWhenOut", &TweenSize::destroyWhenOut);
    type.Field("x", &TweenSize::x);
    type.Field("y", &TweenSize::y);
    type.Field("relative", &TweenSize::relative);
    type.Field("ignoreTimeScale", &TweenSize::ignoreTimeScale);
    type.Field("triggerOutWhenInComplete", &TweenSize::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenSize::onInComplete);
    type.Field("onOutComplete", &TweenSize::onOutComplete);
    type.Field("state", &TweenSize::state);
    type.Method("In", &TweenSize::In);
    type.Method("Out", &TweenSize::Out);
    type.Method("ForceIn", &TweenSize::ForceIn);
    type.Method("ForceOut", &TweenSize::ForceOut);
    type.Method<bool>("SetState", &TweenSize::SetState);
    type.Method<bool>("ForceSetState", &TweenSize::ForceSetState);
}

}  // namespace game
