#include "game/tween/TweenAlpha.h"

#include "engine/core/Destroy.h"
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

void TweenAlpha::OnStart() {
    if (startState == StartStateType::Out) {
        state = false;
        SetValue(valueOut);
    } else if (startState == StartStateType::In) {
        state = true;
        SetValue(valueIn);
    }
}

void TweenAlpha::SetValue(float value) {
    curValue = value;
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

void TweenAlpha::SetState(bool value) {
    state = value;
    // The old handle stays: a dead handle answers nothing, so there is nothing to clear.
    tween.Kill();
    if (activeWhenIn && state) owner().SetActive(true);
    if (!owner().ActiveInHierarchy()) {
        // Nothing would be seen moving; jump, and run no completion steps.
        ForceSetState(state);
        return;
    }
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{timeIn, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{timeOut, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenAlpha& c) { return c.curValue; },
        [](TweenAlpha& c, const float& v) { c.SetValue(v); },
        [in = state](TweenAlpha& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

void TweenAlpha::In() {
    if (state) return;  // already in, or moving in
    SetValue(valueOut);
    SetState(true);
}

void TweenAlpha::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

void TweenAlpha::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenAlpha::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenAlpha::Switch() {
    if (state)
        Out();
    else
        In();
}

void TweenAlpha::ForceSetState(bool s) {
    // A tween still running would overwrite the jump and, on completing, flip the state back.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

void TweenAlpha::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

void TweenAlpha::OnOutComplete() {
    state = false;
    if (destroyWhenOut) engine::Destroy(&owner());
    if (disactiveWhenOut) owner().SetActive(false);
    onOutComplete.Invoke();
}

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
    type.Method("ForceSetState", &TweenAlpha::ForceSetState);
}

}  // namespace game
