#pragma once

#include <string>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/tween/TweenMember.h"

namespace engine {
class Renderer;
}

namespace game {

// Moves one named shader property of its object's renderer between an in and an out value,
// through the renderer's property overrides (the shared material stays untouched).
class TweenMPB : public TweenMember<TweenMPB, engine::Vec4> {
public:
    static void RegisterType();
    // How the 4D tween value is written.
    enum class ValueType {
        Float = 0,   // a float property, from x
        Color = 1,   // a colour property, from (x, y, z, w)
        Vector = 2,  // a colour property too: the renderer keeps vectors as colours
    };

    ValueType valueType = ValueType::Float;
    std::string valueName;
    engine::Vec4 valueIn{0, 0, 0, 0};
    engine::Vec4 valueOut{0, 0, 0, 0};
    float timeIn = 0;
    float timeOut = 0;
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
    bool ignoreTimeScale = true;
    bool triggerOutWhenInComplete = false;
    engine::EventList onInComplete;
    engine::EventList onOutComplete;
    ExternalTimeDelegate externalTimeIn;
    ExternalTimeDelegate externalTimeOut;
    bool state = false;

    void OnCreate() override;
    void OnInComplete();
    void OnOutComplete();

private:
    friend class TweenMember<TweenMPB, engine::Vec4>;
    void WriteTarget(const engine::Vec4& value);
    void OnRequest();
    bool Unscaled() const { return ignoreTimeScale; }

    engine::Ref<engine::Renderer> renderer;
    // Starts as a copy of the renderer's own overrides, so the others it carries survive.
    engine::MaterialPropertyBlock mpb;
};

}  // namespace game
