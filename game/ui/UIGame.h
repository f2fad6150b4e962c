#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class TweenPosition;
class UIButtonSelector;
class UIButtonSwitch;
class UIDamageNumArea;
class UIHudArea;
class UINotification;
class UIPage;
class UIPopTip;

// The hub of a game scene's interface, on its full-screen canvas: it holds the screens and
// switches between them when the event bus reports a base zone or the options button, sets
// the options controls from the save data, keeps the areas for floating numbers, pop tips and
// the banner, and maps world points to canvas points for everything that floats over the
// world.
class UIGame : public engine::Component {
public:
    static void RegisterType();

    static inline engine::Ref<UIGame> instance;

    // Set by the designers; nothing reads it.
    engine::Ref<engine::RectTransform> areaAdapter;
    engine::Ref<UIPage> pageOptions;
    engine::Ref<UIPage> pageGame;
    engine::Ref<UIPage> pageUpgrade;
    engine::Ref<UIPage> pageVehicle;
    engine::Ref<UIPage> pageMap;
    engine::Ref<UIButtonSwitch> buttonSound;
    engine::Ref<UIButtonSwitch> buttonHaptic;
    engine::Ref<UIButtonSelector> buttonQuality;
    engine::Ref<UIPopTip> popTipNotification;
    engine::Ref<UIPopTip> popTipGeneral;
    engine::Ref<UIHudArea> areaHud;
    engine::Ref<UIDamageNumArea> areaDamageNum;
    // Deactivated on creation.
    engine::Ref<UINotification> notification;
    // Slides the continue button in when the area is cleared.
    engine::Ref<TweenPosition> buttonContinue;
    // Set by the designers; nothing reads them.
    engine::Vec2 adapterOffesetCommon{0, 0};
    engine::Vec2 adapterOffesetNotch{0, 0};

    // The canvas position of a world point in the main camera's view, in canvas units from
    // the canvas centre (points behind the camera are not treated specially).
    engine::Vec2 WorldToCanvas(const engine::Vec3& world) const;
    // The same through `instance`, or, without a game screen, through the canvas above `from`.
    static engine::Vec2 WorldToCanvasOf(const engine::Vec3& world, const engine::Component* from);
    // The mapping for a canvas of this size (canvas units).
    static engine::Vec2 WorldToCanvas(const engine::Vec3& world, const engine::Vec2& canvasSize);

    void OnCreate() override;
    void OnStart() override;

    void OnAreaCleared();
    void OnUpgradeOpen();
    void OnUpgradeClose();
    void OnShopOpen();
    void OnShopClose();
    void OnMapOpen();
    void OnMapClose();
    void OnOptions();
    void OnOptionsClose();
};

}  // namespace game
