/*
 * Turns a value and a world point into a pop-up: it finds the template listed for the type, spawns
 * it under this area, fills and places it, then starts it. The canvas point is worked out once,
 * when Add is called.
 */
#include "game/ui/UIHudArea.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHudItem.h"

namespace game {

void UIHudArea::Add(int value, const engine::Vec2& worldPosition, Type type) {
    const engine::Vec2 c = UIGame::WorldToCanvasOf(engine::Vec3(worldPosition, 0), this);
    for (const PrefabInfo& info : prefabInfos) {
        // The first entry of the type decides: a duplicate after it is never reached, even when
        // the first has no template.
        if (info.type != type) continue;
        if (!info.prefab) return;  // an entry without a template adds nothing
        engine::SceneObject* object = engine::Spawn(info.prefab, &GetTransform());
        if (!object) return;
        UIHudItem* item = object->GetComponent<UIHudItem>();
        if (!item) {
            engine::Log::Error("Pop-up template has no UIHudItem");
            return;
        }
        item->SetPoint(value);
        // Placed before In starts the keyframes, because their offsets are relative to this
        // position.
        if (auto* rect = object->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(c);
        item->In();
        return;
    }
    engine::Log::Error("No pop-up template for this type in the HUD area");
}

RUBBLE_RECORD(UIHudArea::PrefabInfo, "UIHudArea.PrefabInfo") {
    type.Field("type", &UIHudArea::PrefabInfo::type);
    type.Field("prefab", &UIHudArea::PrefabInfo::prefab);
}

RUBBLE_TYPE(UIHudArea, "UIHudArea", engine::Component) {
    RUBBLE_ENUM(UIHudArea::Type, "UIHudArea.Type", {{"AddPoint", UIHudArea::Type::AddPoint}});
    type.Field("prefabInfos", &UIHudArea::prefabInfos);
}

}  // namespace game
