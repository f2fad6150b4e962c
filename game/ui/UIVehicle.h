#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
class Template;
class Text;
}  // namespace engine

namespace game {

class AudioData;
class TweenColor;
class UIButton;
class UIVehicleStatsItem;
class VehicleData;

// The vehicle shop: a strip with an entry per machine of the catalogue and a panel for the
// selected one (picture, name, four stat bars, description, price) with exactly one of four
// buttons: equip, purchase, equipped or locked. Equipping and buying are asked of the game
// controller through the bus; the panel redraws when it reports back. It also keeps the
// new-machine marker: shown while some machine not owned is affordable.
class UIVehicle : public engine::Component {
public:
    static void RegisterType();

    engine::Ref<engine::Image> iconVehicle;
    engine::Ref<engine::Text> textVehicleName;
    engine::Ref<UIVehicleStatsItem> statsMobility;
    engine::Ref<UIVehicleStatsItem> statsControl;
    engine::Ref<UIVehicleStatsItem> statsRange;
    engine::Ref<UIVehicleStatsItem> statsDestruction;
    // Its click is bound to OnButtonEquipClick.
    engine::Ref<UIButton> buttonEquip;
    // Its click is bound to OnButtonPurchaseClick.
    engine::Ref<UIButton> buttonPurhase;
    // Shown instead of an action.
    engine::Ref<UIButton> buttonEquiped;
    engine::Ref<UIButton> buttonLocked;
    // In = affordable.
    engine::Ref<TweenColor> textPurchase;
    // Enabled only when affordable.
    engine::Ref<engine::Image> indicatorPurchase;
    engine::Ref<TweenColor> iconMoney;
    // With a TweenColor on its object: in = affordable.
    engine::Ref<engine::Text> textPrice;
    engine::Ref<engine::Text> textDesc;
    // The scrolled description; back to the top on each selection.
    engine::Ref<engine::RectTransform> areaDesc;
    // Where the strip's entries go.
    engine::Ref<engine::SceneObject> areaVehicleItem;
    // The new-machine marker.
    engine::Ref<engine::SceneObject> tagNew;
    AudioData* audioPurchase = nullptr;
    AudioData* audioNegative = nullptr;
    // A UIVehicleItem entry.
    const engine::Template* vehicleItemPrefab = nullptr;

    // Listens for equips, purchases, money and selections, and sets the marker.
    void Init();
    // Builds the strip with the equipped machine selected (once, before the first frame).
    void LoadVehicleItems();
    game::VehicleData* VehicleData() const { return vehicleData; }
    // Shows a machine in the panel.
    void SetVehicleData(game::VehicleData* v);
    // Chooses the one button for the shown machine.
    void UpdateVehicleButtonState();
    void CheckNewTag();
    bool IsSufficient() const { return isSufficient; }
    void SetIsSufficient(bool b);
    bool ShowNewTag() const { return showNewTag; }
    void SetShowNewTag(bool b);

    void OnButtonEquipClick();
    // Without the money, the negative sound; the request goes out either way (the controller
    // refuses what the money does not cover).
    void OnButtonPurchaseClick();

    void OnStart() override;

private:
    game::VehicleData* vehicleData = nullptr;
    bool isSufficient = false;
    bool showNewTag = false;
};

}  // namespace game
