/*
 * Keeps an on/off state that flips on press, not on click, and reports it through the On and Off
 * lists and the event bus. SetState is the shared path for presses and for code, while the bus is
 * used only by the pointer handlers. The remaining pointer events just run their bound lists.
 */
#include "game/ui/UIButtonSwitch.h"

#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/core/EventBus.h"
#include "game/ui/UIFeedback.h"

namespace game {

// The state is stored first, so a listener that asks State gets the new value. There is no check
// for an unchanged value, so each call notifies.
void UIButtonSwitch::SetState(bool value) {
    state = value;
    if (state) On.Invoke();
    if (!state) Off.Invoke();
}

void UIButtonSwitch::OnPointerEnter(engine::PointerEventData&) {
    PointerEnter.Invoke();
}

void UIButtonSwitch::OnPointerExit(engine::PointerEventData&) {
    PointerExit.Invoke();
}

// PointerDown listeners run before the flip and still see the old state; On or Off listeners and
// the bus see the new one. From off, a press stores true, runs On, then emits with true in the
// slot.
void UIButtonSwitch::OnPointerDown(engine::PointerEventData&) {
    UIFeedback::Haptic(hapticType);
    UIFeedback::Sound(audioClick);
    PointerDown.Invoke();
    SetState(!state);
    if (eventName.empty()) return;
    EventBus::SetPayload(eventName, state);
    EventBus::Emit(eventName);
}

void UIButtonSwitch::OnPointerUp(engine::PointerEventData&) {
    PointerUp.Invoke();
}

// Does not flip again, since the press already did; a second flip here would undo each tap.
void UIButtonSwitch::OnPointerClick(engine::PointerEventData& e) {
    PointerClick.Invoke();
    // The slot still holds the state set on press.
    if (!eventName.empty()) EventBus::Emit(eventName);
    if (e.clickCount == 2) PointerClickDouble.Invoke();
}

void UIButtonSwitch::OnPointerMove(engine::PointerEventData&) {
    PointerMove.Invoke();
}

RUBBLE_TYPE(UIButtonSwitch, "UIButtonSwitch", engine::Component) {
    type.Field("PointerEnter", &UIButtonSwitch::PointerEnter);
    type.Field("PointerExit", &UIButtonSwitch::PointerExit);
    type.Field("PointerDown", &UIButtonSwitch::PointerDown);
    type.Field("PointerUp", &UIButtonSwitch::PointerUp);
    type.Field("PointerClick", &UIButtonSwitch::PointerClick);
    type.Field("PointerClickDouble", &UIButtonSwitch::PointerClickDouble);
    type.Field("PointerMove", &UIButtonSwitch::PointerMove);
    type.Field("On", &UIButtonSwitch::On);
    type.Field("Off", &UIButtonSwitch::Off);
    type.Field("eventName", &UIButtonSwitch::eventName);
    type.Field("audioClick", &UIButtonSwitch::audioClick);
    type.Field("hapticType", &UIButtonSwitch::hapticType);
    type.Field("altKey", &UIButtonSwitch::altKey);
    type.Method("SetState", &UIButtonSwitch::SetState);
}

}  // namespace game
