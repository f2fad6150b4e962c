/*
 * Applies tweened opacity to the first supported component on the object and runs the steps that
 * follow a finished fade. OnCreate records the opacity found at that moment, and WriteTarget
 * scales by it when `multiplier` is set. Both walk the candidates in the same order, which must
 * stay so, or the recorded opacity would belong to another component than the one written. The
 * completion handlers settle `state`, fire the events and may start the reverse fade or retire the
 * object.
 */
#include "game/tween/TweenAlpha.h"

#include "engine/core/Destroy.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenDriver.h"

namespace game {

engine::CanvasGroup* TweenAlpha::CanvasGroupTarget() {
    return TweenDriver::Find(*this, canvasGroup);
}
engine::Image* TweenAlpha::ImageTarget() {
    return TweenDriver::Find(*this, image);
}
engine::SpriteRenderer* TweenAlpha::SpriteRendererTarget() {
    return TweenDriver::Find(*this, spriteRenderer);
}
engine::Text* TweenAlpha::TextTarget() {
    return TweenDriver::Find(*this, text);
}
engine::WorldText* TweenAlpha::TextMeshTarget() {
    return TweenDriver::Find(*this, textMesh);
}

// With no target the origin stays 0, so with `multiplier` set a component added later would be
// written as fully transparent.
void TweenAlpha::OnCreate() {
    if (auto* g = CanvasGroupTarget())
        originValue = g->alpha;
    else if (auto* i = ImageTarget())
        originValue = i->color.a;
    else if (auto* s = SpriteRendererTarget())
        originValue = s->color.a;
    else if (auto* t = TextTarget())
        originValue = t->color.a;
    else if (auto* m = TextMeshTarget())
        originValue = m->color.a;
}

// Targets are looked up on each write, so a canvas group added later takes over from an image,
// while originValue keeps the image's opacity.
void TweenAlpha::WriteTarget(float value) {
    // With an origin of 0.5, a tween value of 0.8 is applied as 0.4 under `multiplier` and as 0.8
    // without it.
    const float alpha = multiplier ? value * originValue : value;
    if (auto* g = CanvasGroupTarget())
        g->alpha = alpha;
    else if (auto* i = ImageTarget())
        i->color.a = alpha;
    else if (auto* s = SpriteRendererTarget())
        s->color.a = alpha;
    else if (auto* t = TextTarget())
        t->color.a = alpha;
    else if (auto* m = TextMeshTarget())
        m->color.a = alpha;
}

// Out comes last, so listeners have run and seen `state` as true before the reverse fade is
// requested.
void TweenAlpha::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// Destruction and deactivation are requested before the event, so listeners run after them. The
// lines after Destroy still use this component, so they rely on it not being freed within that
// call.
void TweenAlpha::OnOutComplete() {
    state = false;
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
    onOutComplete.Invoke();
}

// The cached component references and originValue are left out because they are worked out from
// the object at run time.
RUBBLE_TYPE(TweenAlpha, "TweenAlpha", Tweenable) {
    type.Field("valueIn", &TweenAlpha::valueIn);
    type.Field("valueOut", &TweenAlpha::valueOut);
    type.Field("timeIn", &TweenAlpha::timeIn);
    type.Field("timeOut", &TweenAlpha::timeOut);
    type.Field("easeIn", &TweenAlpha::easeIn);
    type.Field("easeOut", &TweenAlpha::easeOut);
    type.Field("delayIn", &TweenAlpha::delayIn);
    type.Field("delayOut", &TweenAlpha::delayOut);
    type.Field("multiplier", &TweenAlpha::multiplier);
    type.Field("startState", &TweenAlpha::startState);
    type.Field("activeWhenIn", &TweenAlpha::activeWhenIn);
    type.Field("disactiveWhenOut", &TweenAlpha::disactiveWhenOut);
    type.Field("triggerOutWhenInComplete", &TweenAlpha::triggerOutWhenInComplete);
    type.Field("destroyWhenOut", &TweenAlpha::destroyWhenOut);
    type.Field("ignoreTimeScale", &TweenAlpha::ignoreTimeScale);
    type.Field("onInComplete", &TweenAlpha::onInComplete);
    type.Field("onOutComplete", &TweenAlpha::onOutComplete);
    type.Field("state", &TweenAlpha::state);
    type.Method("Switch", &TweenAlpha::Switch);
    type.Method<bool>("ForceSetState", &TweenAlpha::ForceSetState);
}

}  // namespace game
