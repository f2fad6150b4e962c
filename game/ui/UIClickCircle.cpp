/*
 * Restarts the fade and growth tweens together with ForceIn, so a press during a running ripple
 * plays it again; an unset tween is skipped.
 */
#include "game/ui/UIClickCircle.h"

#include "engine/reflect/Codec.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"

namespace game {

void UIClickCircle::Show() {
    if (TweenAlpha* alpha = tweenAlpha.Get()) alpha->ForceIn();
    if (TweenScale* scale = tweenScale.Get()) scale->ForceIn();
}

RUBBLE_TYPE(UIClickCircle, "UIClickCircle", engine::Component) {
    type.Field("tweenAlpha", &UIClickCircle::tweenAlpha);
    type.Field("tweenScale", &UIClickCircle::tweenScale);
    type.Method("Show", &UIClickCircle::Show);
}

}  // namespace game
