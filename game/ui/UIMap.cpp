/*
 * Fills the map entries from the catalogue and the save, and shows how far the current area has
 * been cleared. Init comes first: it fills the entries and sets the flag that OnEnable checks.
 * Later refreshes, on enable and when the area is cleared, go through UpdateMapProgress, while the
 * current completion text is rewritten every frame.
 */
#include "game/ui/UIMap.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/PlayerData.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIFormat.h"
#include "game/ui/UIMapItem.h"

namespace game {

namespace {
void SetShown(const engine::Ref<UIButton>& button, bool shown) {
    if (UIButton* b = button.Get()) b->Owner().SetActive(shown);
}
}  // namespace

void UIMap::Init() {
    EventBus::Listen(Events::AREA_CLEARED, this, [this] { OnAreaCleared(); });
    // The lock stands in for the continue button until OnAreaCleared swaps them.
    SetShown(buttonLock, true);
    SetShown(buttonContinue, false);
    LoadMapInfo();
    // Set even when LoadMapInfo returned early; UpdateMapProgress skips entries that have no map.
    initialised = true;
}

void UIMap::LoadMapInfo() {
    const MapCategory* catalogue = DataManager::MapCategory();
    const PlayerData* save = DataManager::PlayerData();
    if (!catalogue || !save) return;
    const MapData* current = catalogue->Current();
    // Maps and entries are paired by index up to the shorter list: 5 maps and 3 entries fill 3.
    for (size_t i = 0; i < catalogue->maps.size() && i < items.size(); ++i) {
        UIMapItem* item = items[i].Get();
        if (!item) continue;
        MapData* map = catalogue->maps[i];
        item->SetMapData(map);
        item->SetLevel(static_cast<int>(i) + 1);
        item->SetLocked(!save->HasMap(map));
        item->SetProgress(save->GetMapProgress(map));
        // The null check keeps an empty catalogue slot from matching when there is no current map.
        item->SetIsCurrent(map && map == current);
    }
}

void UIMap::UpdateMapProgress() {
    const MapCategory* catalogue = DataManager::MapCategory();
    const PlayerData* save = DataManager::PlayerData();
    if (!catalogue || !save) return;
    const MapData* current = catalogue->Current();
    const GameManager* game = GameManager::instance.Get();
    for (size_t i = 0; i < catalogue->maps.size() && i < items.size(); ++i) {
        UIMapItem* item = items[i].Get();
        // An entry that was never filled has no map to refresh.
        if (!item || !item->MapData()) continue;
        const MapData* map = item->MapData();
        item->SetLocked(!save->HasMap(map));
        if (map == current) {
            // Live progress replaces the shown one only when higher, so this refresh never lowers
            // the current map's entry: with 0.6 shown and 0.4 live, it stays 0.6.
            if (game && game->Progress() > item->Progress()) item->SetProgress(game->Progress());
        } else {
            item->SetProgress(save->GetMapProgress(map));
        }
    }
}

void UIMap::OnEnable() {
    if (initialised) UpdateMapProgress();
}

// The target is written once, so a later change to it would not show; 0.8 reads 80%.
void UIMap::OnStart() {
    GameManager* game = GameManager::instance.Get();
    if (engine::Text* t = textTargetCompletion.Get(); t && game)
        t->SetText("REACH <color=#FFB400>" + std::to_string(UIFormat::Percent(game->ClearTargetProgress())) +
                   "%</color> COMPLETION TO CONTINUE");
}

// Percent rounds to the nearest whole number, so 0.996 already reads 100%.
void UIMap::OnFrame() {
    const GameManager* game = GameManager::instance.Get();
    if (engine::Text* t = textCurCompletion.Get(); t && game)
        t->SetText("CURRENT COMPLETION: " + std::to_string(UIFormat::Percent(game->Progress())) + "%");
}

void UIMap::OnAreaCleared() {
    SetShown(buttonLock, false);
    SetShown(buttonContinue, true);
    UpdateMapProgress();
}

RUBBLE_TYPE(UIMap, "UIMap", engine::Component) {
    type.Field("buttonContinue", &UIMap::buttonContinue);
    type.Field("buttonLock", &UIMap::buttonLock);
    type.Field("items", &UIMap::items);
    type.Field("textTargetCompletion", &UIMap::textTargetCompletion);
    type.Field("textCurCompletion", &UIMap::textCurCompletion);
    type.Method("Init", &UIMap::Init);
    type.Method("UpdateMapProgress", &UIMap::UpdateMapProgress);
}

}  // namespace game
