/*
 * Limits an incoming value to 0..1, stores it and passes it to a slider looked up on demand.
 */
#include "game/ui/UIHealthBar.h"

#include <algorithm>

#include "engine/reflect/Codec.h"
#include "engine/ui/Slider.h"

namespace game {

engine::Slider* UIHealthBar::Slider() {
    if (!slider) slider = GetComponent<engine::Slider>();
    return slider.Get();
}

void UIHealthBar::SetValue(float v) {
    // Stored even without a slider; 1.3 becomes 1.
    value = std::clamp(v, 0.0f, 1.0f);
    if (engine::Slider* s = Slider()) s->SetValue(value);
}

RUBBLE_TYPE(UIHealthBar, "UIHealthBar", engine::Component) {
    type.Method("SetValue", &UIHealthBar::SetValue);
}

}  // namespace game
