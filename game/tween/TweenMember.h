#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/tween/ExternalTimeDelegate.h"
#include "game/tween/TweenDriver.h"

namespace game {

// The in/out state machine of the tween components that move one value of their object.
//
// Derived keeps its own fields (valueIn, valueOut, timeIn, timeOut, easeIn, easeOut, delayIn,
// delayOut, startState, state, onInComplete, onOutComplete and, if it has them,
// externalTimeIn/externalTimeOut, which then override timeIn/timeOut), so each member's
// defaults and registered field order stay in its own file, and supplies the parts where the
// members differ:
//   void WriteTarget(const Value&)  applies a value to the target (the current value is kept here)
//   void OnRequest()                runs for every request that changes the state
//   bool Unscaled() const           whether the tween ignores the time scale
//   void OnInComplete(), OnOutComplete()  run when a tween ends
// The hooks may be private if Derived befriends this class.
template <class Derived, class Value = float>
class TweenMember : public engine::Component {
public:
    using ExternalTimeDelegate = game::ExternalTimeDelegate;

    void OnStart() override {
        if (ignoreStartState) return;
        Derived& d = Self();
        d.state = d.startState;
        SetValue(d.state ? d.valueIn : d.valueOut);
    }

    bool State() const { return Self().state; }

    void SetState(bool value) {
        ignoreStartState = true;
        Derived& d = Self();
        if (value == d.state) return;
        d.OnRequest();
        d.state = value;
        tween.Kill();
        const bool in = d.state;
        float duration = in ? d.timeIn : d.timeOut;
        if constexpr (requires { d.externalTimeIn; }) {
            const ExternalTimeDelegate& external = in ? d.externalTimeIn : d.externalTimeOut;
            if (external) duration = external();
        }
        const TweenDriver::Settings s{duration, in ? d.easeIn : d.easeOut, in ? d.delayIn : d.delayOut,
                                      d.Unscaled()};
        tween = TweenDriver::Start(
            d, in ? d.valueIn : d.valueOut, s, [](Derived& c) { return c.CurValue(); },
            [](Derived& c, const Value& v) { c.SetValue(v); },
            [in](Derived& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
    }

    void In() {
        if (Self().state) return;
        SetValue(Self().valueOut);
        SetState(true);
    }

    void Out() {
        if (!Self().state) return;
        SetValue(Self().valueIn);
        SetState(false);
    }

    void ForceIn() {
        ForceSetState(false);
        In();
    }

    void ForceOut() {
        ForceSetState(true);
        Out();
    }

    void ForceSetState(bool s) {
        // A tween still running would overwrite the jump and, on completing, flip the state back.
        tween.Kill();
        Self().state = s;
        SetValue(s ? Self().valueIn : Self().valueOut);
    }

    void SetValue(const Value& value) {
        curValue = value;
        Self().WriteTarget(value);
    }

    float TimeIn() const { return Self().timeIn; }
    void SetTimeIn(float t) { Self().timeIn = t; }
    float TimeOut() const { return Self().timeOut; }
    void SetTimeOut(float t) { Self().timeOut = t; }
    const Value& CurValue() const { return curValue; }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    Value curValue = Value(0);
    engine::Tween tween;
    // Set by any write of the state: a caller that chose a state before the first frame keeps it.
    bool ignoreStartState = false;
};

}  // namespace game
