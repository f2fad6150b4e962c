#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace game {

class TweenAlpha;
class TweenScale;
class VehicleData;

// One machine in the shop's strip: its picture, a selected look, and a tag for the equipped
// machine or for one that is owned. A tap selects it; every entry listens, so exactly the
// tapped one is selected.
class UIVehicleItem : public engine::Component {
public:
    static void RegisterType();

    // In = selected.
    engine::Ref<TweenScale> tweenScale;
    engine::Ref<engine::Image> iconVehicle;
    engine::Ref<TweenAlpha> fillSelected;
    engine::Ref<TweenAlpha> indicator;
    engine::Ref<engine::SceneObject> tagEquiped;
    engine::Ref<engine::SceneObject> tagOwned;

    game::VehicleData* VehicleData() const { return vehicleData; }
    // Also shows its picture.
    void SetVehicleData(game::VehicleData* v);
    bool Selected() const { return selected; }
    void SetSelected(bool b);
    bool Equiped() const { return equiped; }
    void SetEquiped(bool b);
    bool Owned() const { return owned; }
    void SetOwned(bool b);

    // The tap: announces this machine as the selection.
    void OnClick();

    void OnCreate() override;
    void OnStart() override;

private:
    game::VehicleData* vehicleData = nullptr;
    bool selected = false;
    bool equiped = false;
    bool owned = false;
};

}  // namespace game
