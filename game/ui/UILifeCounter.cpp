/*
 * Shows the number it is given and pulses the icon on a loss, judged against the count stored by
 * the previous call.
 */
#include "game/ui/UILifeCounter.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/tween/TweenScale.h"

namespace game {

void UILifeCounter::SetCount(int n) {
    // Must run before count is overwritten: 3 to 2 pulses, 2 to 3 does not.
    if (n < count)
        if (TweenScale* pulse = icon.Get()) pulse->ForceIn();
    count = n;
    if (engine::Text* t = text.Get()) t->SetText(std::to_string(n));
}

RUBBLE_TYPE(UILifeCounter, "UILifeCounter", engine::Component) {
    type.Field("text", &UILifeCounter::text);
    type.Field("icon", &UILifeCounter::icon);
    type.Method("SetCount", &UILifeCounter::SetCount);
}

}  // namespace game
