/*
 * Writes a tweened four-part value to one named shader property through a property block kept by
 * the component. OnCreate caches the renderer and fills the block from it; each WriteTarget then
 * changes one entry and hands the whole block back. OnCreate has to come first, since before it
 * there is no renderer to receive the value. The completion handlers settle `state`, fire the
 * events and may start the way out or retire the object.
 */
#include "game/tween/TweenMPB.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

// The block is read once, so overrides set on the renderer by other code afterwards are not in
// this copy. Clearing it first leaves it empty when there is no renderer.
void TweenMPB::OnCreate() {
    renderer = GetComponent<engine::Renderer>();
    mpb.Clear();
    if (auto* r = renderer.Get()) r->GetPropertyBlock(mpb);
}

void TweenMPB::WriteTarget(const engine::Vec4& value) {
    // For Float, a value of (0.25, 9, 9, 9) writes 0.25 and ignores the rest; both other types
    // take this else branch and use all four parts.
    if (valueType == ValueType::Float)
        mpb.SetFloat(valueName, value.x);
    else
        mpb.SetColor(valueName, engine::Color(value));
    // Without a renderer the value stays in the block only. The look-up is not repeated here, so a
    // renderer added after OnCreate is not picked up.
    if (auto* r = renderer.Get()) r->SetPropertyBlock(mpb);
}

void TweenMPB::OnRequest() {
    if (activeWhenIn) Owner().SetActive(true);
}

// `state` is set before the event, so listeners read the finished state, and they run before the
// way out is requested.
void TweenMPB::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// The event fires before the object is destroyed or deactivated, the opposite order to TweenAlpha
// and TweenColor, so listeners run ahead of both steps.
void TweenMPB::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
}

RUBBLE_TYPE(TweenMPB, "TweenMPB", engine::Component) {
    // Maps each value to its name ahead of the valueType field that uses the enum; a new ValueType
    // needs an entry here as well as a branch in WriteTarget if it is written differently.
    RUBBLE_ENUM(TweenMPB::ValueType, "TweenMPB.ValueType",
                {{"Float", TweenMPB::ValueType::Float},
                 {"Color", TweenMPB::ValueType::Color},
                 {"Vector", TweenMPB::ValueType::Vector}});
    type.Field("valueType", &TweenMPB::valueType);
    type.Field("valueName", &TweenMPB::valueName);
    type.Field("valueIn", &TweenMPB::valueIn);
    type.Field("valueOut", &TweenMPB::valueOut);
    type.Field("timeIn", &TweenMPB::timeIn);
    type.Field("timeOut", &TweenMPB::timeOut);
    type.Field("easeIn", &TweenMPB::easeIn);
    type.Field("easeOut", &TweenMPB::easeOut);
    type.Field("delayIn", &TweenMPB::delayIn);
    type.Field("delayOut", &TweenMPB::delayOut);
    type.Field("startState", &TweenMPB::startState);
    type.Field("activeWhenIn", &TweenMPB::activeWhenIn);
    type.Field("destroyWhenOut", &TweenMPB::destroyWhenOut);
    type.Field("disactiveWhenOut", &TweenMPB::disactiveWhenOut);
    type.Field("ignoreTimeScale", &TweenMPB::ignoreTimeScale);
    type.Field("triggerOutWhenInComplete", &TweenMPB::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenMPB::onInComplete);
    type.Field("onOutComplete", &TweenMPB::onOutComplete);
    type.Field("externalTimeIn", &TweenMPB::externalTimeIn);
    type.Field("externalTimeOut", &TweenMPB::externalTimeOut);
    type.Field("state", &TweenMPB::state);
    type.Method("In", &TweenMPB::In);
    type.Method("Out", &TweenMPB::Out);
    type.Method("ForceIn", &TweenMPB::ForceIn);
    type.Method("ForceOut", &TweenMPB::ForceOut);
    type.Method<bool>("SetState", &TweenMPB::SetState);
    type.Method<bool>("ForceSetState", &TweenMPB::ForceSetState);
}

}  // namespace game
