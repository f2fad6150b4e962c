#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class UIButton;
class UIMapItem;

// The map screen: every map in play order with its lock and best progress, the current one
// marked, and the way forward: a locked continue button naming the completion to reach, which
// gives way to the live one once the area is cleared in this visit.
class UIMap : public engine::Component {
public:
    static void RegisterType();

    // Shown once the area is cleared; its event name is scene set-up ("ui_button_continue").
    engine::Ref<UIButton> buttonContinue;
    // Shown until then.
    engine::Ref<UIButton> buttonLock;
    // One per map, in play order; their number bounds the maps shown.
    std::vector<engine::Ref<UIMapItem>> items;
    engine::Ref<engine::Text> textTargetCompletion;
    engine::Ref<engine::Text> textCurCompletion;

    // Listens for the clear, locks the continue button and fills the entries.
    void Init();
    // Every entry from the catalogue and the save.
    void LoadMapInfo();
    // Every entry's lock and progress; the current map shows the better of its saved and its
    // live progress.
    void UpdateMapProgress();

    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void OnAreaCleared();

    bool initialised = false;
};

}  // namespace game
