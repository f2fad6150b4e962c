/*
 * Stores a stat's label and value and passes each on to its widget if one is bound; the stored
 * copy is updated either way.
 */
#include "game/ui/UIVehicleStatsItem.h"

#include "engine/reflect/Codec.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

void UIVehicleStatsItem::SetName(const std::string& n) {
    name = n;
    if (engine::Text* t = textName.Get()) t->SetText(n);
}

// No scaling or limit is applied here, so the caller chooses numbers that suit the slider.
void UIVehicleStatsItem::SetValue(float v) {
    value = v;
    if (engine::Slider* s = slider.Get()) s->SetValue(v);
}

RUBBLE_TYPE(UIVehicleStatsItem, "UIVehicleStatsItem", engine::Component) {
    type.Field("textName", &UIVehicleStatsItem::textName);
    type.Field("slider", &UIVehicleStatsItem::slider);
    type.Method("SetName", &UIVehicleStatsItem::SetName);
    type.Method("SetValue", &UIVehicleStatsItem::SetValue);
}

}  // namespace game
