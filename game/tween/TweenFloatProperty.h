#pragma once

#include "engine/core/Destroy.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/tween/TweenMember.h"

namespace game {

// The tween members that move one float of a component on their object (an audio source's
// pitch or volume, a post-processing volume's weight). They differ only in that float and in
// their defaults, so the fields, the write rule and the completion steps live here once.
template <class Derived, class Target, float Target::*Property>
class TweenFloatProperty : public TweenMember<Derived> {
public:
    float valueIn;
    float valueOut;
    float timeIn;
    float timeOut;
    engine::EaseKind easeIn = engine::EaseKind::OutCubic;
    engine::EaseKind easeOut = engine::EaseKind::OutCubic;
    float delayIn = 0;
    float delayOut = 0;
    // true: start in.
    bool startState = false;
    // Activate the object on any request, in or out.
    bool activeWhenIn = false;
    bool destroyWhenOut = false;
    bool disactiveWhenOut = false;
    // The applied value is the origin plus the tween value.
    bool relative = false;
    // When not relative, the applied value is the origin times the tween value.
    bool multiplier = false;
    bool ignoreTimeScale = true;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    // When set, the duration of that direction, asked when the tween is requested.
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

    void OnCreate() override { target = this->template GetComponent<Target>(); }

    void OnInComplete() {
        state = true;
        onInComplete.Invoke();
    }

    void OnOutComplete() {
        state = false;
        onOutComplete.Invoke();
        if (destroyWhenOut) engine::Destroy(&this->Owner());
        if (disactiveWhenOut) this->Owner().SetActive(false);
    }

    // The target's value when first needed (0 without the target component).
    float OriginValue() {
        if (!originValueSetted) {
            if (Target* t = target.Get()) originValue = t->*Property;
            originValueSetted = true;
        }
        return originValue;
    }

    // Registers the fields, in their order, and the methods designers bind.
    static void Register(engine::TypeBuilder<Derived>& type) {
        type.template Field<float>("valueIn", &Derived::valueIn);
        type.template Field<float>("valueOut", &Derived::valueOut);
        type.template Field<float>("timeIn", &Derived::timeIn);
        type.template Field<float>("timeOut", &Derived::timeOut);
        type.template Field<engine::EaseKind>("easeIn", &Derived::easeIn);
        type.template Field<engine::EaseKind>("easeOut", &Derived::easeOut);
        type.template Field<float>("delayIn", &Derived::delayIn);
        type.template Field<float>("delayOut", &Derived::delayOut);
        type.template Field<bool>("startState", &Derived::startState);
        type.template Field<bool>("activeWhenIn", &Derived::activeWhenIn);
        type.template Field<bool>("destroyWhenOut", &Derived::destroyWhenOut);
        type.template Field<bool>("disactiveWhenOut", &Derived::disactiveWhenOut);
        type.template Field<bool>("relative", &Derived::relative);
        type.template Field<bool>("multiplier", &Derived::multiplier);
        type.template Field<bool>("ignoreTimeScale", &Derived::ignoreTimeScale);
        type.template Field<engine::EventList>("onInComplete", &Derived::onInComplete);
        type.template Field<engine::EventList>("onOutComplete", &Derived::onOutComplete);
        type.template Field<ExternalTimeDelegate>("externalTimeIn", &Derived::externalTimeIn);
        type.template Field<ExternalTimeDelegate>("externalTimeOut", &Derived::externalTimeOut);
        type.template Field<bool>("state", &Derived::state);
        type.Method("In", &Derived::In);
        type.Method("Out", &Derived::Out);
        type.Method("ForceIn", &Derived::ForceIn);
        type.Method("ForceOut", &Derived::ForceOut);
        type.template Method<bool>("SetState", &Derived::SetState);
        type.template Method<bool>("ForceSetState", &Derived::ForceSetState);
    }

protected:
    TweenFloatProperty(float in, float out, float time)
        : valueIn(in), valueOut(out), timeIn(time), timeOut(time) {}

private:
    friend class TweenMember<Derived>;

    void WriteTarget(float value) {
        Target* t = target.Get();
        if (!t) return;
        if (relative)
            t->*Property = OriginValue() + value;
        else if (multiplier)
            t->*Property = OriginValue() * value;
        else
            t->*Property = value;
    }
    void OnRequest() {
        if (activeWhenIn) this->Owner().SetActive(true);
    }
    bool Unscaled() const { return ignoreTimeScale; }

    float originValue = 0;
    bool originValueSetted = false;
    engine::Ref<Target> target;
};

}  // namespace game
