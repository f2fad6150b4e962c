/*
 * Searches the ordered map list by name or by the active scene's path, skipping null entries; the
 * first match wins.
 */
#include "game/core/MapCategory.h"

#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"

namespace game {

MapData* MapCategory::First() const {
    return maps.empty() ? nullptr : maps.front();
}

MapData* MapCategory::Item(const std::string& name) const {
    for (MapData* m : maps)
        if (m && m->name == name) return m;
    return nullptr;
}

MapData* MapCategory::Current() const {
    const std::string& path = engine::SceneManager::ActiveScenePath();
    for (MapData* m : maps)
        if (m && m->scene.path == path) return m;
    return nullptr;
}

MapData* MapCategory::Next() const {
    const std::string& path = engine::SceneManager::ActiveScenePath();
    // Stopping one short keeps maps[i + 1] in range and sends the last map on to First. Of three
    // maps, index 1 leads to 2, and 2 back to 0.
    for (size_t i = 0; i + 1 < maps.size(); ++i)
        if (maps[i] && maps[i]->scene.path == path) return maps[i + 1];
    return First();
}

RUBBLE_TYPE(MapCategory, "MapCategory", engine::DataAsset) {
    type.Field("maps", &MapCategory::maps);
}

}  // namespace game
