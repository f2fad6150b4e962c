#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class MapData;

// One map of the map screen: its picture, name, level number and best progress, a lock with
// the hint of what opens it, and the mark of the map being played. A tap on a reached map
// other than the current one asks the game controller to go there.
class UIMapItem : public engine::Component {
public:
    static void RegisterType();
    // The lead bar stays empty up to this progress, and is drawn this far ahead beyond it.
    static constexpr float EMPTY = 0.01f;
    static constexpr float LEAD = 0.01f;

    // Shown when the map is reached.
    engine::Ref<engine::SceneObject> areaMap;
    // Shown only for the current map.
    engine::Ref<engine::Image> fillCurrent;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Slider> sliderProgressMain;
    engine::Ref<engine::Slider> sliderProgressInc;
    engine::Ref<engine::Text> textProgress;
    // Shown for every map but the current one.
    engine::Ref<engine::SceneObject> buttonGo;
    // Shown when the map is locked.
    engine::Ref<engine::SceneObject> areaLock;
    engine::Ref<engine::Text> textLock;

    game::MapData* MapData() const { return mapData; }
    void SetMapData(game::MapData* m);
    int Level() const { return level; }
    void SetLevel(int n);
    float Progress() const { return progress; }
    void SetProgress(float p);
    bool Locked() const { return locked; }
    void SetLocked(bool b);
    bool IsCurrent() const { return isCurrent; }
    void SetIsCurrent(bool b);

    // The tap: nothing on a locked or the current map; otherwise the request to go there.
    void OnClick();

private:
    game::MapData* mapData = nullptr;
    int level = 0;
    float progress = 0;
    bool locked = false;
    bool isCurrent = false;
};

}  // namespace game
