/*
 * Switches the scene's pages in answer to bus events, sets the options controls from the save, and
 * projects world points onto the canvas. OnCreate publishes this object through the static
 * instance and registers the listeners; their handlers move pages in and out through small helpers
 * that skip unset references. Widgets reach the projection through WorldToCanvasOf, which prefers
 * that instance and otherwise looks for a canvas itself.
 */
#include "game/ui/UIGame.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DataManager.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "game/tween/TweenPosition.h"
#include "game/ui/UIButtonSelector.h"
#include "game/ui/UIButtonSwitch.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UINotification.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIPopTip.h"

namespace game {

namespace {

void PageIn(const engine::Ref<UIPage>& page) {
    if (UIPage* p = page.Get()) p->In();
}
void PageOut(const engine::Ref<UIPage>& page) {
    if (UIPage* p = page.Get()) p->Out();
}
// An unset page counts as inactive.
bool PageActive(const engine::Ref<UIPage>& page) {
    const UIPage* p = page.Get();
    return p && p->Owner().ActiveSelf();
}

}  // namespace

// Viewport coordinates run 0..1 across the view, so subtracting half the size moves the origin to
// the centre: on a 1000 x 600 canvas, viewport (0.75, 0.5) becomes (250, 0). Without a main camera
// the result is the centre.
engine::Vec2 UIGame::WorldToCanvas(const engine::Vec3& world, const engine::Vec2& size) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return engine::Vec2(0);
    const engine::Vec3 v = camera->WorldToViewportPoint(world);
    return {v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f};
}

engine::Vec2 UIGame::WorldToCanvas(const engine::Vec3& world) const {
    const engine::RectTransform* rt = GetComponent<engine::RectTransform>();
    // Without a RectTransform the size is zero, which puts every point at the centre.
    return WorldToCanvas(world, rt ? rt->Size() : engine::Vec2(0));
}

engine::Vec2 UIGame::WorldToCanvasOf(const engine::Vec3& world, const engine::Component* from) {
    if (const UIGame* game = instance.Get()) return game->WorldToCanvas(world);
    // A scene without a game screen (a test bench, a gallery): the canvas the widget is on.
    const engine::RectTransform* rt = from ? from->GetComponent<engine::RectTransform>() : nullptr;
    // The widget's own RectTransform is preferred; its parents are searched only when it has none.
    if (!rt && from) rt = from->GetComponentInParent<engine::RectTransform>();
    // The main canvas serves only when no RectTransform was found. With no canvas at all the size
    // is zero and the result is the centre.
    const engine::Canvas* canvas = rt ? rt->RootCanvas() : engine::Canvas::Main();
    return WorldToCanvas(world, canvas ? canvas->Size() : engine::Vec2(0));
}

void UIGame::OnCreate() {
    // There is one slot: a UIGame created later takes it over, and WorldToCanvasOf then measures
    // by that one's canvas.
    instance = this;
    if (UINotification* banner = notification.Get()) banner->Owner().SetActive(false);
    // The counters' "money_changed" and "diamond_changed" come first in this list.
    EventBus::Listen(Events::AREA_CLEARED, this, [this] { OnAreaCleared(); });
    EventBus::Listen(Events::AREA_FINISHED, this, [] {});
    EventBus::Listen(Events::UI_UPGRADE_OPEN, this, [this] { OnUpgradeOpen(); });
    EventBus::Listen(Events::UI_UPGRADE_CLOSE, this, [this] { OnUpgradeClose(); });
    EventBus::Listen(Events::UI_SHOP_OPEN, this, [this] { OnShopOpen(); });
    EventBus::Listen(Events::UI_SHOP_CLOSE, this, [this] { OnShopClose(); });
    EventBus::Listen(Events::UI_MAP_OPEN, this, [this] { OnMapOpen(); });
    EventBus::Listen(Events::UI_MAP_CLOSE, this, [this] { OnMapClose(); });
    EventBus::Listen(Events::UI_BUTTON_OPTIONS, this, [this] { OnOptions(); });
    EventBus::Listen(Events::UI_BUTTON_OPTIONS_CLOSE, this, [this] { OnOptionsClose(); });
}

void UIGame::OnStart() {
    // The options controls show the saved options; setting them emits nothing.
    const PlayerData* player = DataManager::PlayerData();
    // Without save data the controls keep the state they already have.
    if (!player) return;
    if (UIButtonSwitch* sound = buttonSound.Get()) sound->SetState(player->enableSound);
    if (UIButtonSwitch* haptic = buttonHaptic.Get()) haptic->SetState(player->enableHaptic);
    if (UIButtonSelector* quality = buttonQuality.Get())
        quality->SetValue(QualityData::LevelName(player->qualityLevel));
}

void UIGame::OnAreaCleared() {
    if (TweenPosition* button = buttonContinue.Get()) {
        // Put in the out state first, so that the slide plays from its start even if the button is
        // already in.
        button->ForceSetState(false);
        button->In();
    }
}

// The upgrade, vehicle and map pages each trade places with the game page: the open handler takes
// the game page out, the close handler brings it back.
void UIGame::OnUpgradeOpen() {
    PageOut(pageGame);
    PageIn(pageUpgrade);
}
void UIGame::OnUpgradeClose() {
    PageIn(pageGame);
    PageOut(pageUpgrade);
}
void UIGame::OnShopOpen() {
    PageOut(pageGame);
    PageIn(pageVehicle);
}
void UIGame::OnShopClose() {
    PageIn(pageGame);
    PageOut(pageVehicle);
}
void UIGame::OnMapOpen() {
    PageOut(pageGame);
    PageIn(pageMap);
}
void UIGame::OnMapClose() {
    PageIn(pageGame);
    PageOut(pageMap);
}
void UIGame::OnOptions() {
    // Options can be opened over the upgrade or vehicle page, so each is sent out only if it is
    // active at that moment.
    if (PageActive(pageUpgrade)) PageOut(pageUpgrade);
    if (PageActive(pageVehicle)) PageOut(pageVehicle);
    PageOut(pageGame);
    PageIn(pageOptions);
}
// The game page comes back even when options was opened over the upgrade or vehicle page; the page
// before it is not remembered.
void UIGame::OnOptionsClose() {
    PageIn(pageGame);
    PageOut(pageOptions);
}

// The names are plain strings, separate from the members: renaming a member in code leaves its
// registered name as it was.
RUBBLE_TYPE(UIGame, "UIGame", engine::Component) {
    type.Field("areaAdapter", &UIGame::areaAdapter);
    type.Field("pageOptions", &UIGame::pageOptions);
    type.Field("pageGame", &UIGame::pageGame);
    type.Field("pageUpgrade", &UIGame::pageUpgrade);
    type.Field("pageVehicle", &UIGame::pageVehicle);
    type.Field("pageMap", &UIGame::pageMap);
    type.Field("buttonSound", &UIGame::buttonSound);
    type.Field("buttonHaptic", &UIGame::buttonHaptic);
    type.Field("buttonQuality", &UIGame::buttonQuality);
    type.Field("popTipNotification", &UIGame::popTipNotification);
    type.Field("popTipGeneral", &UIGame::popTipGeneral);
    type.Field("areaHud", &UIGame::areaHud);
    type.Field("areaDamageNum", &UIGame::areaDamageNum);
    type.Field("notification", &UIGame::notification);
    type.Field("buttonContinue", &UIGame::buttonContinue);
    type.Field("adapterOffesetCommon", &UIGame::adapterOffesetCommon);
    type.Field("adapterOffesetNotch", &UIGame::adapterOffesetNotch);
}

}  // namespace game
