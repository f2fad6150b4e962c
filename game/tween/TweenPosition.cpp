/*
 * Tweens a position held in curValue and writes it to a UI rectangle if there is one, else to the
 * transform. In and Out check the state, snap to the opposite end and call SetState, which starts
 * the tween; each step comes back through SetValue. When the object is hidden and may not be
 * activated, the request becomes an immediate jump.
 */
#include "game/tween/TweenPosition.h"

#include "engine/core/Destroy.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/tween/TweenDriver.h"

namespace game {

engine::RectTransform* TweenPosition::Rect() {
    return TweenDriver::Find(*this, rectTransform);
}

void TweenPosition::OnStart() {
    if (ignoreStartState) return;
    state = startState;
    SetValue(state ? valueIn : valueOut);
}

// Read once and then kept. SetValue asks for it before writing, so if relative is set from the
// start, the origin is the position the object had before the first write.
engine::Vec3 TweenPosition::OriginPos() {
    if (!originPosSetted) {
        if (auto* rect = Rect())
            originPos = engine::Vec3(rect->AnchoredPosition(), 0.0f);
        else
            originPos = GetTransform().LocalPosition();
        originPosSetted = true;
    }
    return originPos;
}

// Axes that are switched off keep their current coordinate, so other code can drive them. With
// relative set, an origin x of 100 and a value of 20 give 120, and a following value of 30 gives
// 130, as offsets do not add up.
void TweenPosition::SetValue(const engine::Vec3& value) {
    curValue = value;
    if (auto* rect = Rect()) {
        engine::Vec2 p = rect->AnchoredPosition();
        if (x) p.x = relative ? OriginPos().x + value.x : value.x;
        if (y) p.y = relative ? OriginPos().y + value.y : value.y;
        rect->SetAnchoredPosition(p);
        return;
    }
    engine::Vec3 p = GetTransform().LocalPosition();
    const bool axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (axes[i]) p[i] = relative ? OriginPos()[i] + value[i] : value[i];
    GetTransform().SetLocalPosition(p);
}

// Unlike In and Out, it does not ignore the current state: repeating it restarts the tween from
// curValue with the full duration.
void TweenPosition::SetState(bool value) {
    state = value;
    if (activeWhenIn) {
        Owner().SetActive(true);
    } else if (!Owner().ActiveInHierarchy()) {
        // Jumps straight to the end value; no completion event is raised and no completion flag is
        // acted on.
        ForceSetState(state);
        return;
    }
    tween.Kill();
    const TweenDriver::Settings s = state
                                        ? TweenDriver::Settings{timeIn, easeIn, delayIn, ignoreTimeScale}
                                        : TweenDriver::Settings{timeOut, easeOut, delayOut, ignoreTimeScale};
    tween = TweenDriver::Start(
        *this, state ? valueIn : valueOut, s, [](TweenPosition& c) { return c.curValue; },
        [](TweenPosition& c, const engine::Vec3& v) { c.SetValue(v); },
        [in = state](TweenPosition& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
}

// The snap to valueOut makes the slide cover the whole distance. SetState(true) on its own starts
// from wherever the value is now.
void TweenPosition::In() {
    if (state) return;
    SetValue(valueOut);
    SetState(true);
}

void TweenPosition::Out() {
    if (!state) return;
    SetValue(valueIn);
    SetState(false);
}

// Going out first gets past the check in In, so the slide replays even when already in.
void TweenPosition::ForceIn() {
    ForceSetState(false);
    In();
}

void TweenPosition::ForceOut() {
    ForceSetState(true);
    Out();
}

void TweenPosition::ForceSetState(bool s) {
    // Also reached when asked to move while hidden: a tween still running would carry on,
    // overwrite the jump and, on completing, set the state it was heading for.
    tween.Kill();
    state = s;
    SetValue(s ? valueIn : valueOut);
}

// Listeners come first here. If one of them has already called Out, the state is false and the
// triggered Out does nothing.
void TweenPosition::OnInComplete() {
    state = true;
    onInComplete.Invoke();
    if (triggerOutWhenInComplete) Out();
}

// Listeners are told before the object is destroyed or deactivated.
void TweenPosition::OnOutComplete() {
    state = false;
    onOutComplete.Invoke();
    if (destroyWhenOut) engine::Destroy(&Owner());
    if (disactiveWhenOut) Owner().SetActive(false);
}

RUBBLE_TYPE(TweenPosition, "TweenPosition", engine::Component) {
    type.Field("valueIn", &TweenPosition::valueIn);
    type.Field("valueOut", &TweenPosition::valueOut);
    type.Field("timeIn", &TweenPosition::timeIn);
    type.Field("timeOut", &TweenPosition::timeOut);
    type.Field("easeIn", &TweenPosition::easeIn);
    type.Field("easeOut", &TweenPosition::easeOut);
    type.Field("delayIn", &TweenPosition::delayIn);
    type.Field("delayOut", &TweenPosition::delayOut);
    type.Field("startState", &TweenPosition::startState);
    type.Field("activeWhenIn", &TweenPosition::activeWhenIn);
    type.Field("disactiveWhenOut", &TweenPosition::disactiveWhenOut);
    type.Field("destroyWhenOut", &TweenPosition::destroyWhenOut);
    type.Field("x", &TweenPosition::x);
    type.Field("y", &TweenPosition::y);
    type.Field("z", &TweenPosition::z);
    type.Field("relative", &TweenPosition::relative);
    type.Field("ignoreTimeScale", &TweenPosition::ignoreTimeScale);
    type.Field("ignoreStartState", &TweenPosition::ignoreStartState);
    type.Field("triggerOutWhenInComplete", &TweenPosition::triggerOutWhenInComplete);
    type.Field("onInComplete", &TweenPosition::onInComplete);
    type.Field("onOutComplete", &TweenPosition::onOutComplete);
    type.Field("state", &TweenPosition::state);
    type.Method("In", &TweenPosition::In);
    type.Method("Out", &TweenPosition::Out);
    type.Method("ForceIn", &TweenPosition::ForceIn);
    type.Method("ForceOut", &TweenPosition::ForceOut);
    type.Method("SetState", &TweenPosition::SetState);
    type.Method("ForceSetState", &TweenPosition::ForceSetState);
}

}  // namespace game
