/*
 * Looks up the scroll view's content once in OnCreate, then shifts its anchored position in every
 * OnFrame; without content the frame step does nothing.
 */
#include "game/ui/UIAutoScroll.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

void UIAutoScroll::OnCreate() {
    engine::ScrollRect* scroll = GetComponent<engine::ScrollRect>();
    scrollRect = scroll;
    if (!scroll) return;
    engine::RectTransform* viewport = scroll->ViewRect();
    // Only the first child is moved, so the order of the viewport's children matters.
    if (!viewport || viewport->GetTransform().Children().empty()) return;
    content = viewport->GetTransform().Children().front()->Owner().GetComponent<engine::RectTransform>();
}

void UIAutoScroll::OnFrame() {
    engine::RectTransform* rect = content.Get();
    if (!rect) return;
    engine::Vec2 p = rect->AnchoredPosition();
    // Scaling by frame time keeps the drift independent of frame rate: speed 5 over a 0.02 second
    // frame adds 0.1 units.
    p.y += speed * engine::Time::DeltaTime();
    rect->SetAnchoredPosition(p);
}

RUBBLE_TYPE(UIAutoScroll, "UIAutoScroll", engine::Component) {
    type.Field("speed", &UIAutoScroll::speed);
}

}  // namespace game
