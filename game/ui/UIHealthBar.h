#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace game {

// A bar for the scenes to fill (a boss's health, a timer): the slider on its own object shows
// the value, kept within 0..1.
class UIHealthBar : public engine::Component {
public:
    static void RegisterType();

    // The slider on the same object, found on first use.
    engine::Slider* Slider();
    float Value() const { return value; }
    void SetValue(float v);

private:
    engine::Ref<engine::Slider> slider;
    float value = 0;
};

}  // namespace game
