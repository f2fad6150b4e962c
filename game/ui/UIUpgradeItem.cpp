/*
 * Draws one upgrade entry from values pushed in through its setters and turns a tap into a request
 * event. Level and level maximum decide isMax, price and money decide isSufficient, and OnClick
 * goes by those two flags alone. The entry listens to no events, so its owner has to call the
 * setters again when something changes. UIUpgrade sets the maximum first, then the level, then the
 * price.
 */
#include "game/ui/UIUpgradeItem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/core/EventBus.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/UpgradeData.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenColor.h"
#include "game/ui/UIFormat.h"
#include "game/util/TextUtils.h"

namespace game {

namespace {
int Money() {
    const GameManager* game = GameManager::instance.Get();
    // With no GameManager a price of 0 still counts as covered.
    return game ? game->Money() : 0;
}
// The colour tween on a widget's object.
void Tint(const engine::Component* widget, bool in) {
    if (!widget) return;
    if (TweenColor* tint = widget->GetComponent<TweenColor>()) tint->SetState(in);
}
}  // namespace

void UIUpgradeItem::SetUpgradeData(game::UpgradeData* d) {
    // Null is stored, but the icon and texts keep what they showed last.
    upgradeData = d;
    if (!d) return;
    if (engine::Image* i = icon.Get()) i->SetSprite(d->icon);
    if (engine::Text* t = textName.Get()) t->SetText(UIFormat::Upper(d->name));
    if (engine::Text* t = textDesc.Get()) t->SetText(UIFormat::Upper(d->desc));
}

void UIUpgradeItem::SetLevelMax(int n) {
    // Seven prices give a maximum of 5, so the fifth level is the last one offered.
    levelMax = std::min(n, MAX_LEVELS);
    for (size_t i = 0; i < progressItems.size(); ++i)
        if (TweenColor* pip = progressItems[i].Get()) pip->Owner().SetActive(static_cast<int>(i) < levelMax);
    // Compares with the level held so far, which may belong to the previous upgrade until SetLevel
    // runs.
    SetIsMax(level >= levelMax);
}

void UIUpgradeItem::SetLevel(int n) {
    level = n;
    // Level 2 lights pips 0 and 1. Hidden pips are set too, so they are right if a later maximum
    // shows them.
    for (size_t i = 0; i < progressItems.size(); ++i)
        if (TweenColor* pip = progressItems[i].Get()) pip->SetState(static_cast<int>(i) < level);
    // A level past the pips (bought before the catalogue shrank) is at the maximum too.
    SetIsMax(level >= levelMax);
}

void UIUpgradeItem::SetPrice(int p) {
    price = p;
    if (engine::Text* t = textMoney.Get()) t->SetText(TextUtils::Comma(p));
    SetIsSufficient(Money() >= p);
}

void UIUpgradeItem::SetIsMax(bool b) {
    isMax = b;
    if (TweenAlpha* overlay = fillMax.Get()) overlay->SetState(b);
    // The price group and the maximum text swap places: one is on exactly when the other is off.
    if (engine::SceneObject* group = areaPrice.Get()) group->SetActive(!b);
    if (engine::Text* t = textMax.Get()) t->Owner().SetActive(b);
}

void UIUpgradeItem::SetIsSufficient(bool b) {
    isSufficient = b;
    Tint(iconMoney.Get(), b);
    Tint(textMoney.Get(), b);
}

void UIUpgradeItem::OnClick() {
    // Comes first because isSufficient may still be true from the last price shown, and a full
    // upgrade must send no request.
    if (isMax) return;
    if (isSufficient) {
        if (audioUpgrade) audioUpgrade->Play();
        // The payload is set before the event goes out, so that a listener finds this upgrade in
        // it.
        EventBus::SetPayload(Events::UI_BUTTON_UPGRADE_ITEM, upgradeData);
        EventBus::Emit(Events::UI_BUTTON_UPGRADE_ITEM);
        return;
    }
    if (audioNegactive) audioNegactive->Play();
}

RUBBLE_TYPE(UIUpgradeItem, "UIUpgradeItem", engine::Component) {
    type.Field("fillMax", &UIUpgradeItem::fillMax);
    type.Field("icon", &UIUpgradeItem::icon);
    type.Field("textName", &UIUpgradeItem::textName);
    type.Field("textDesc", &UIUpgradeItem::textDesc);
    type.Field("areaPrice", &UIUpgradeItem::areaPrice);
    type.Field("iconMoney", &UIUpgradeItem::iconMoney);
    type.Field("textMoney", &UIUpgradeItem::textMoney);
    type.Field("textMax", &UIUpgradeItem::textMax);
    type.Field("progressItems", &UIUpgradeItem::progressItems);
    type.Field("audioUpgrade", &UIUpgradeItem::audioUpgrade);
    type.Field("audioNegactive", &UIUpgradeItem::audioNegactive);
    type.Method("OnClick", &UIUpgradeItem::OnClick);
}

}  // namespace game
