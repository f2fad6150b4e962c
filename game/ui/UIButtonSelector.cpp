/*
 * Steps through a list of strings and shows the chosen one in a text. SetIndex is the single place
 * that changes index and value, so SetValue and clicks both go through it and the two stay in
 * step. Only a click goes on to announce the value on the event bus.
 */
#include "game/ui/UIButtonSelector.h"

#include <algorithm>
#include <cctype>

#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/core/EventBus.h"
#include "game/ui/UIFeedback.h"

namespace game {

void UIButtonSelector::SetIndex(int v) {
    // An empty list would make the remainder below divide by zero.
    if (values.empty()) return;
    // The remainder taken upwards: the same as adding or subtracting the count until in
    // range, without looping on far-off values.
    const int64_t n = static_cast<int64_t>(values.size());
    // C++ remainders keep the sign of the left side, hence the added n. With three values, -1
    // gives -1, then 2, and stays 2; 3 gives 0, then 3, then 0.
    index = static_cast<int>(((static_cast<int64_t>(v) % n) + n) % n);
    value = values[static_cast<size_t>(index)];
    if (engine::Text* t = textValue.Get()) {
        std::string upper = value;
        // Only the copy is changed, so value keeps its stored case for listeners and lookups. The
        // unsigned char parameter matters because toupper is undefined for negative char values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        t->SetText(upper);
    }
}

// When the list holds duplicates, the search stops at the first one.
void UIButtonSelector::SetValue(const std::string& v) {
    const auto it = std::find(values.begin(), values.end(), v);
    if (it != values.end()) SetIndex(static_cast<int>(it - values.begin()));
}

void UIButtonSelector::OnPointerDown(engine::PointerEventData&) {
    UIFeedback::Haptic(hapticType);
    UIFeedback::Sound(audioClick);
    PointerDown.Invoke();
}

void UIButtonSelector::OnPointerClick(engine::PointerEventData&) {
    if (values.empty()) return;
    // Past the last value this wraps to the first.
    SetIndex(index + 1);
    if (eventName.empty()) return;
    // The payload goes in before the emit, so listeners find the new value when they run.
    EventBus::SetPayload(eventName, value);
    EventBus::Emit(eventName);
}

RUBBLE_TYPE(UIButtonSelector, "UIButtonSelector", engine::Component) {
    type.Field("textValue", &UIButtonSelector::textValue);
    type.Field("PointerDown", &UIButtonSelector::PointerDown);
    type.Field("eventName", &UIButtonSelector::eventName);
    type.Field("values", &UIButtonSelector::values);
    type.Field("audioClick", &UIButtonSelector::audioClick);
    type.Field("hapticType", &UIButtonSelector::hapticType);
    type.Method("SetIndex", &UIButtonSelector::SetIndex);
    type.Method("SetValue", &UIButtonSelector::SetValue);
}

}  // namespace game
