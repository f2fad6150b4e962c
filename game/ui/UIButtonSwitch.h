#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/reflect/EventList.h"
#include "engine/services/Haptics.h"
#include "engine/ui/EventHandlers.h"

namespace game {

class AudioData;

// An on/off control. A press flips the state, runs On or Off and emits eventName with the new
// state in its data slot; the click that ends the tap emits it again with the slot unchanged,
// so listeners that store the value end where one delivery would leave them. Setting State
// from code runs On or Off and emits nothing.
class UIButtonSwitch : public engine::Component,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IPointerMoveHandler {
public:
    static void RegisterType();

    engine::EventList PointerEnter;
    engine::EventList PointerExit;
    engine::EventList PointerDown;
    engine::EventList PointerUp;
    engine::EventList PointerClick;
    engine::EventList PointerClickDouble;
    engine::EventList PointerMove;
    engine::EventList On;
    engine::EventList Off;
    // One name, not split.
    std::string eventName;
    AudioData* audioClick = nullptr;
    engine::Haptics::Kind hapticType = engine::Haptics::Kind::None;
    // Set by the designers; nothing reads it.
    engine::Input::Key altKey = engine::Input::Key::None;

    bool State() const { return state; }
    // Runs On when the new state is on, Off when it is off (again when written twice).
    void SetState(bool value);

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerMove(engine::PointerEventData& e) override;

private:
    bool state = false;
};

}  // namespace game
