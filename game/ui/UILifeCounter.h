#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class TweenScale;

// A count of lives for the scenes to use: the number in plain digits, and the icon pulses when
// one is lost.
class UILifeCounter : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Text> text;
    engine::Ref<TweenScale> icon;

    int Count() const { return count; }
    void SetCount(int n);

private:
    int count = 0;
};

}  // namespace game
