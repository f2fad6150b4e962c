#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class TweenAlpha;
class TweenScale;

// The ripple shown where the screen is pressed: a fade and a growth replayed from their out
// values on every Show.
class UIClickCircle : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<TweenAlpha> tweenAlpha;
    engine::Ref<TweenScale> tweenScale;

    void Show();
};

}  // namespace game
