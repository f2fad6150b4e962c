/*
 * Places one shared click circle at the pressed point and replays it, then gives haptic feedback.
 * Each new press moves the same circle, so an earlier ripple does not stay behind.
 */
#include "game/ui/UIClickCircleArea.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/ui/UIClickCircle.h"
#include "game/ui/UIFeedback.h"

namespace game {

void UIClickCircleArea::OnStart() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void UIClickCircleArea::OnPointerDown(engine::PointerEventData& e) {
    // A press in the first frame, before OnStart, still finds the rectangle.
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    engine::RectTransform* area = rectTransform.Get();
    UIClickCircle* circle = clickCircle.Get();
    if (area && circle) {
        engine::Vec2 local(0);
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, local);
        // The point is measured in this area's space, but a local position is relative to the
        // circle's parent, so the two match when the circle sits directly under the area.
        circle->GetTransform().SetLocalPosition(engine::Vec3(local, 0));
        circle->Show();
    }
    // Outside the check above, so the haptic is requested even without a circle.
    UIFeedback::Haptic(hapticType);
}

RUBBLE_TYPE(UIClickCircleArea, "UIClickCircleArea", engine::Component) {
    type.Field("clickCircle", &UIClickCircleArea::clickCircle);
    type.Field("hapticType", &UIClickCircleArea::hapticType);
}

}  // namespace game
