/*
 * Shows one map entry by pushing values into its bound widgets. Each setter stores its value and
 * updates the widgets at once, skipping any reference that is not bound, and no setter reads what
 * another stored, so they can be called in whatever order. OnClick later reads the stored lock,
 * current mark and map to decide whether to send the request.
 */
#include "game/ui/UIMapItem.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/MapData.h"
#include "game/ui/UIFormat.h"

namespace game {

namespace {
void SetShown(engine::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

// A null map is stored too, but the picture and name then keep what they last showed.
void UIMapItem::SetMapData(game::MapData* m) {
    mapData = m;
    if (!m) return;
    if (engine::Image* i = icon.Get()) i->SetSprite(m->icon);
    if (engine::Text* t = textName.Get()) t->SetText(UIFormat::Upper(m->name));
}

void UIMapItem::SetLevel(int n) {
    level = n;
    if (engine::Text* t = textLevel.Get()) t->SetText("LEVEL " + std::to_string(n));
    // The hint names the level before this one: 5 gives "COMPLETE LEVEL 4 TO UNLOCK".
    if (engine::Text* t = textLock.Get())
        t->SetText("COMPLETE LEVEL " + std::to_string(n - 1) + " TO UNLOCK");
}

void UIMapItem::SetProgress(float p) {
    progress = p;
    if (engine::Text* t = textProgress.Get()) t->SetText(std::to_string(UIFormat::Percent(p)) + "%");
    if (engine::Slider* s = sliderProgressMain.Get()) s->SetValue(p);
    // A progress of 0.01 leaves the lead bar at 0, while 0.25 puts it at 0.26 with the main bar at
    // 0.25.
    if (engine::Slider* s = sliderProgressInc.Get()) s->SetValue(p <= EMPTY ? 0 : p + LEAD);
}

void UIMapItem::SetLocked(bool b) {
    locked = b;
    SetShown(areaMap.Get(), !b);
    SetShown(areaLock.Get(), b);
}

void UIMapItem::SetIsCurrent(bool b) {
    isCurrent = b;
    if (engine::Image* fill = fillCurrent.Get()) fill->Owner().SetActive(b);
    SetShown(buttonGo.Get(), !b);
}

void UIMapItem::OnClick() {
    if (locked || isCurrent) return;
    // The payload goes in before the event is emitted, so that listeners can already read the map.
    EventBus::SetPayload(Events::UI_BUTTON_MAP_ITEM, mapData);
    EventBus::Emit(Events::UI_BUTTON_MAP_ITEM);
}

// Map, level, progress and the two flags are not registered; they arrive through the setters at
// run time.
RUBBLE_TYPE(UIMapItem, "UIMapItem", engine::Component) {
    type.Field("areaMap", &UIMapItem::areaMap);
    type.Field("fillCurrent", &UIMapItem::fillCurrent);
    type.Field("icon", &UIMapItem::icon);
    type.Field("textName", &UIMapItem::textName);
    type.Field("textLevel", &UIMapItem::textLevel);
    type.Field("sliderProgressMain", &UIMapItem::sliderProgressMain);
    type.Field("sliderProgressInc", &UIMapItem::sliderProgressInc);
    type.Field("textProgress", &UIMapItem::textProgress);
    type.Field("buttonGo", &UIMapItem::buttonGo);
    type.Field("areaLock", &UIMapItem::areaLock);
    type.Field("textLock", &UIMapItem::textLock);
    type.Method("OnClick", &UIMapItem::OnClick);
}

}  // namespace game
