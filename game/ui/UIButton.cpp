/*
 * Turns pointer events into calls on designer-bound event lists, with haptic and sound feedback on
 * press. A click also sends the names held in eventName over the event bus, through EmitEvent,
 * which can be called on its own as well.
 */
#include "game/ui/UIButton.h"

#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/core/EventBus.h"
#include "game/ui/UIFeedback.h"

namespace game {

// Cuts the string at each ";" and emits the pieces from left to right. "open;close" emits "open"
// and then "close", and "open;" emits "open" and then an empty name.
void UIButton::EmitEvent() {
    if (eventName.empty()) return;
    size_t begin = 0;
    for (;;) {
        const size_t end = eventName.find(';', begin);
        // The last piece has no separator after it, so npos is passed as the length and substr
        // takes the rest.
        EventBus::Emit(
            std::string_view(eventName).substr(begin, end == std::string::npos ? end : end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
}

void UIButton::OnPointerEnter(engine::PointerEventData&) {
    PointerEnter.Invoke();
}

void UIButton::OnPointerExit(engine::PointerEventData&) {
    PointerExit.Invoke();
}

// The haptic comes before the bound list and the sound after it.
void UIButton::OnPointerDown(engine::PointerEventData&) {
    UIFeedback::Haptic(hapticType);
    PointerDown.Invoke();
    UIFeedback::Sound(audioClick);
}

void UIButton::OnPointerUp(engine::PointerEventData&) {
    PointerUp.Invoke();
}

// The bound list runs before the bus names. The second click of a double click goes through both
// as well, and then adds the double-click list; a count of 3 does not run that list.
void UIButton::OnPointerClick(engine::PointerEventData& e) {
    PointerClick.Invoke();
    EmitEvent();
    if (e.clickCount == 2) PointerClickDouble.Invoke();
}

void UIButton::OnPointerMove(engine::PointerEventData&) {
    PointerMove.Invoke();
}

RUBBLE_TYPE(UIButton, "UIButton", engine::Component) {
    type.Field("PointerEnter", &UIButton::PointerEnter);
    type.Field("PointerExit", &UIButton::PointerExit);
    type.Field("PointerDown", &UIButton::PointerDown);
    type.Field("PointerUp", &UIButton::PointerUp);
    type.Field("PointerClick", &UIButton::PointerClick);
    type.Field("PointerClickDouble", &UIButton::PointerClickDouble);
    type.Field("PointerMove", &UIButton::PointerMove);
    type.Field("eventName", &UIButton::eventName);
    type.Field("audioClick", &UIButton::audioClick);
    type.Field("hapticType", &UIButton::hapticType);
    type.Field("altKey", &UIButton::altKey);
    type.Method("EmitEvent", &UIButton::EmitEvent);
}

}  // namespace game
