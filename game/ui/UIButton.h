#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/reflect/EventList.h"
#include "engine/services/Haptics.h"
#include "engine/ui/EventHandlers.h"

namespace game {

class AudioData;

// A tappable control: haptic and sound feedback on press, designer-bound lists for every
// pointer event, and on click the event names the designers typed, emitted on the event bus.
class UIButton : public engine::Component,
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
    // Names emitted on click; several are separated by ";" (not trimmed, empty pieces included).
    std::string eventName;
    AudioData* audioClick = nullptr;
    engine::Haptics::Kind hapticType = engine::Haptics::Kind::None;
    // Set by the designers; nothing reads it.
    engine::Input::Key altKey = engine::Input::Key::None;

    // Emits every name of eventName in order, with no data set.
    void EmitEvent();

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerMove(engine::PointerEventData& e) override;
};

}  // namespace game
