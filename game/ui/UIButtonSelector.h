#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/services/Haptics.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Text;
}

namespace game {

class AudioData;

// A button that cycles through named values (the quality levels): each click selects the
// next one, shows it in upper case and emits eventName with the value as stored. Writing
// Index or Value from code shows the value and emits nothing. With no values there is no
// valid index: writes and clicks are ignored.
class UIButtonSelector : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerClickHandler {
public:
    static void RegisterType();

    engine::Ref<engine::Text> textValue;
    engine::EventList PointerDown;
    std::string eventName;
    std::vector<std::string> values;
    AudioData* audioClick = nullptr;
    engine::Haptics::Kind hapticType = engine::Haptics::Kind::None;

    int Index() const { return index; }
    // Wraps into range (-1 is the last value), takes that value and shows it.
    void SetIndex(int value);
    const std::string& Value() const { return value; }
    // Selects the first value equal to the string (exact case); any other string is ignored.
    void SetValue(const std::string& v);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    int index = 0;
    std::string value;
};

}  // namespace game
