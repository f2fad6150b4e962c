#pragma once

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/tween/TweenDriver.h"
#include "game/tween/Tweenable.h"

namespace game {

// The in/out state machine of the Tweenable members that move one value of their object.
// Unlike TweenMember, every write of the state restarts the tween, a request while the object
// is hidden jumps to the end value with no completion steps, the object is only activated
// towards in, and the start state is a StartStateType.
//
// Derived keeps its own fields (valueIn, valueOut, timeIn, timeOut, easeIn, easeOut, delayIn,
// delayOut, startState, activeWhenIn, ignoreTimeScale, state, onInComplete, onOutComplete), so
// each member's defaults and registered field order stay in its own file, and supplies:
//   void WriteTarget(const Value&)        applies a value to the target
//   void OnInComplete(), OnOutComplete()  run when a tween ends
// WriteTarget may be private if Derived befriends this class.
template <class Derived, class Value>
class TweenableMember : public Tweenable {
public:
    void OnStart() override {
        Derived& d = Self();
        if (d.startState == StartStateType::Out) {
            d.state = false;
            SetValue(d.valueOut);
        } else if (d.startState == StartStateType::In) {
            d.state = true;
            SetValue(d.valueIn);
        }
    }

    bool State() const override { return Self().state; }

    void SetState(bool value) override {
        Derived& d = Self();
        d.state = value;
        // The old handle stays: a dead handle answers nothing, so there is nothing to clear.
        tween.Kill();
        if (d.activeWhenIn && d.state) Owner().SetActive(true);
        if (!Owner().ActiveInHierarchy()) {
            // Nothing would be seen moving; jump, and run no completion steps.
            ForceSetState(d.state);
            return;
        }
        const bool in = d.state;
        const TweenDriver::Settings s{in ? d.timeIn : d.timeOut, in ? d.easeIn : d.easeOut,
                                      in ? d.delayIn : d.delayOut, d.ignoreTimeScale};
        tween = TweenDriver::Start(
            d, in ? d.valueIn : d.valueOut, s, [](Derived& c) { return c.CurValue(); },
            [](Derived& c, const Value& v) { c.SetValue(v); },
            [in](Derived& c) { in ? c.OnInComplete() : c.OnOutComplete(); });
    }

    void In() override {
        if (Self().state) return;  // already in, or moving in
        SetValue(Self().valueOut);
        SetState(true);
    }

    void Out() override {
        if (!Self().state) return;
        SetValue(Self().valueIn);
        SetState(false);
    }

    void ForceIn() override {
        ForceSetState(false);
        In();
    }

    void ForceOut() override {
        ForceSetState(true);
        Out();
    }

    void Switch() {
        if (Self().state)
            Out();
        else
            In();
    }

    // Jumps to the end value of `s` with no tween and no callbacks.
    void ForceSetState(bool s) {
        // A tween still running would overwrite the jump and, on completing, flip the state back.
        tween.Kill();
        Self().state = s;
        SetValue(s ? Self().valueIn : Self().valueOut);
    }

    // Records and applies a value.
    void SetValue(const Value& value) {
        curValue = value;
        Self().WriteTarget(value);
    }

    // The last value given to SetValue: where the next tween starts from.
    const Value& CurValue() const { return curValue; }

protected:
    // `start` is the current value before anything is applied.
    explicit TweenableMember(const Value& start) : curValue(start) {}

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }

    engine::Tween tween;
    Value curValue;
};

}  // namespace game
