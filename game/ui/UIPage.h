#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"

namespace game {

class AudioData;

// A screen or panel brought in and taken out with a delay, a sound, designer-bound callbacks
// and an optional delayed deactivation. The look of the transition is the tween components
// the designers bind to onIn and onOut.
//
// In() and Out() cancel whatever the page was waiting for (coming in, going out, switching
// off), so at most one of them is pending; `state` changes only at the in and out moments, or
// at once through SetState.
//
// Back: when the player presses Escape or the gamepad's back button, the topmost page that is
// in and has an onBack list runs it (designers bind it to what the page's close button does).
// Pages without one, like the game screen itself, never react.
class UIPage : public engine::Component {
public:
    static void RegisterType();

    bool triggerInOnStart = false;
    bool activeWhenIn = false;
    bool disactiveWhenOut = false;
    float delayDisactive = 1;
    float delayIn = 0;
    float delayOut = 0;
    AudioData* audioIn = nullptr;
    AudioData* audioOut = nullptr;
    engine::EventList onIn;
    engine::EventList onOut;
    engine::EventList onBack;

    bool State() const { return state; }
    // Stores the value at once, then In() for true or Out() for false.
    void SetState(bool value);
    void In();
    void Out();

    // The page that a back press closes now: the topmost one that is in and has an onBack
    // list (null when there is none).
    static UIPage* BackTarget();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    engine::Routine InRoutine();
    engine::Routine OutRoutine();
    engine::Routine DisactiveRoutine();

    bool state = false;
};

}  // namespace game
