#include "game/core/MenuManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SocialService.h"
#include "game/core/DataManager.h"
#include "game/core/MapCategory.h"
#include "game/core/MapData.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "game/ui/UIMenu.h"

namespace game {

void MenuManager::OnCreate() {
    if (engine::SocialService::IsInitialized()) {
        engine::SocialService::ActivateApp();
        return;
    }
    engine::SocialService::Init(&MenuManager::InitCallback, &MenuManager::OnHide);
}

void MenuManager::InitCallback() {
    if (engine::SocialService::IsInitialized())
        engine::SocialService::ActivateApp();
    else
        engine::Log::Warning("Failed to initialise the social platform");
}

void MenuManager::OnHide(bool isGameShown) {
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void MenuManager::OnStart() {
    engine::Analytics::Initialize();
    if (PlayerData* player = DataManager::PlayerData()) {
        // A new player starts at the level the game runs at: the renderer's first level (one
        // software GL keeps at speed, higher on a GPU) or the command line's. Before a renderer
        // is known the saved default stands.
        const bool known =
            engine::QualitySettings::RendererKnown() || engine::QualitySettings::QualityLevelPinned();
        if (known && !engine::SaveStore::Has(PlayerData::SAVE_KEY))
            player->qualityLevel = QualityData::RunningLevel();
        player->Load();
    }
    StartRoutine(LoadRoutine());
}

engine::Routine MenuManager::LoadRoutine() {
    co_await engine::WaitSeconds(LOAD_DELAY);
    PlayerData* player = DataManager::PlayerData();
    MapCategory* maps = DataManager::MapCategory();
    MapData* map = maps && player ? maps->Item(player->levelName) : nullptr;
    if (!map && maps && player) {
        // A first start, or a save naming a map that is no more: the first map, remembered.
        map = maps->First();
        if (map) {
            player->levelName = map->name;
            player->Save();
        }
    }
    if (!map) {
        engine::Log::Error("No map to load: the map list is empty or missing");
        co_return;
    }
    loading = engine::SceneManager::LoadAsync(map->scene);
    if (!loading) co_return;
    while (!loading->IsDone()) {
        if (UIMenu* menu = UIMenu::instance.Get()) menu->SetLoadingPercent(loading->Progress());
        co_await engine::NextFrame();
    }
    if (loading->Failed()) engine::Log::Error("The map \"", map->name, "\" could not be loaded");
}

RUBBLE_TYPE(MenuManager, "MenuManager", engine::Component) {}

}  // namespace game
