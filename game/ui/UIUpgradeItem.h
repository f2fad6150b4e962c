#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class AudioData;
class TweenAlpha;
class TweenColor;
class UpgradeData;

// One entry of the upgrade screen: the upgrade's icon, name and description, a pip per level
// (lit up to the bought level), and the price of the next level in the affordable or the
// unaffordable colour, or the maximum marker once every level is bought. A tap on an
// affordable entry asks the game controller to buy the next level.
class UIUpgradeItem : public engine::Component {
public:
    static void RegisterType();
    // No more pips than this are shown.
    static constexpr int MAX_LEVELS = 5;

    // In = at the maximum.
    engine::Ref<TweenAlpha> fillMax;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textDesc;
    // Shown unless at the maximum.
    engine::Ref<engine::SceneObject> areaPrice;
    // With a TweenColor on its object: in = affordable.
    engine::Ref<engine::Image> iconMoney;
    engine::Ref<engine::Text> textMoney;
    engine::Ref<engine::Text> textMax;
    // First pip first; in = level reached.
    std::vector<engine::Ref<TweenColor>> progressItems;
    // Played when an affordable entry is tapped, and when an unaffordable one is.
    AudioData* audioUpgrade = nullptr;
    AudioData* audioNegactive = nullptr;

    game::UpgradeData* UpgradeData() const { return upgradeData; }
    // Shows its icon, and its name and description in upper case.
    void SetUpgradeData(game::UpgradeData* d);
    int LevelMax() const { return levelMax; }
    // At most MAX_LEVELS: so many pips are shown.
    void SetLevelMax(int n);
    int Level() const { return level; }
    // Lights the pips up to it.
    void SetLevel(int n);
    int Price() const { return price; }
    // Shows the price and whether the money covers it.
    void SetPrice(int p);
    bool IsMax() const { return isMax; }
    void SetIsMax(bool b);
    bool IsSufficient() const { return isSufficient; }
    void SetIsSufficient(bool b);

    // The tap: at the maximum nothing; affordable, the upgrade sound and the request;
    // otherwise the negative sound and no request.
    void OnClick();

private:
    game::UpgradeData* upgradeData = nullptr;
    int price = 0;
    int level = 0;
    int levelMax = 0;
    bool isMax = false;
    bool isSufficient = false;
};

}  // namespace game
