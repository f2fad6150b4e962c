#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// The loading label of the menu scene: "LOADING n%" with n rounded upwards, so the label
// never claims more than is loaded and shows 1% as soon as anything is.
class UIMenu : public engine::Component {
public:
    static void RegisterType();

    static inline engine::Ref<UIMenu> instance;

    engine::Ref<engine::Text> textLoading;
    // A bar showing the same share (a slider, not interactable); optional.
    engine::Ref<engine::Slider> barLoading;

    float LoadingPercent() const { return loadingPercent; }
    void SetLoadingPercent(float p);
    // The label's text for a share 0..1.
    static int PercentShown(float p);

    void OnCreate() override;

private:
    float loadingPercent = 0;
};

}  // namespace game
