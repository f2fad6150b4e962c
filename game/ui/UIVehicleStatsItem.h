#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// One stat bar of the vehicle shop: a label and a bar filled to the vehicle's value.
class UIVehicleStatsItem : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Slider> slider;

    const std::string& Name() const { return name; }
    // Also shows it. The game leaves the label to the scene.
    void SetName(const std::string& n);
    float Value() const { return value; }
    // Also fills the bar.
    void SetValue(float v);

private:
    std::string name;
    float value = 0;
};

}  // namespace game
