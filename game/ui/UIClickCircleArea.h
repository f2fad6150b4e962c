#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/Haptics.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

namespace game {

class UIClickCircle;

// A full-area rectangle that answers every press with the ripple, moved to the press.
class UIClickCircleArea : public engine::Component, public engine::IPointerDownHandler {
public:
    static void RegisterType();

    engine::Ref<UIClickCircle> clickCircle;
    engine::Haptics::Kind hapticType = engine::Haptics::Kind::Selection;

    void OnStart() override;
    void OnPointerDown(engine::PointerEventData& e) override;

private:
    engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace game
