#include "game/ui/UIMenu.h"

#include <cmath>
#include <string>

#include "engine/reflect/Codec.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

void UIMenu::OnCreate() {
    instance = this;
}

int UIMenu::PercentShown(float p) {
    // Upwards, but not past a whole number that float rounding alone lifted a hair: 0.3 is
    // stored as 0.30000001, and a load three tenths done must show 30, not 31.
    constexpr float SLACK = 1e-4f;
    const float percent = p * 100.0f;
    const int shown = static_cast<int>(std::ceil(percent - SLACK));
    return shown < 0 ? 0 : shown;
}

void UIMenu::SetLoadingPercent(float p) {
    loadingPercent = p;
    if (engine::Text* t = textLoading.Get()) t->SetText("LOADING " + std::to_string(PercentShown(p)) + "%");
    if (engine::Slider* bar = barLoading.Get()) bar->SetValueWithoutNotify(p);
}

RUBBLE_TYPE(UIMenu, "UIMenu", engine::Component) {
    type.Field("textLoading", &UIMenu::textLoading);
    type.Field("barLoading", &UIMenu::barLoading);
    type.Method("SetLoadingPercent", &UIMenu::SetLoadingPercent);
}

}  // namespace game
