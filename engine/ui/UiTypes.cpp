/*
 * Registers the UI's types with reflection, after those of rendering and input, and then hooks the
 * UI pass into the runtime, doing all of it once however often it is called.
 */
#include "engine/ui/UiTypes.h"

#include "engine/input/InputTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/VirtualJoystick.h"

namespace engine {

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call made during registration returns at once.
    done = true;
    RegisterRenderTypes();
    RegisterInputTypes();
    // The order is not base first: HorizontalLayoutGroup precedes the class it derives from, and
    // UiBehaviour comes near the end.
    Canvas::RegisterType();
    CanvasGroup::RegisterType();
    ContentSizeFitter::RegisterType();
    OrientationLayout::RegisterType();
    Graphic::RegisterType();
    HorizontalLayoutGroup::RegisterType();
    HorizontalOrVerticalLayoutGroup::RegisterType();
    Image::RegisterType();
    LayoutElement::RegisterType();
    RectMask2D::RegisterType();
    RectOffset::RegisterType();
    RectTransform::RegisterType();
    ScrollRect::RegisterType();
    Slider::RegisterType();
    Text::RegisterType();
    UiBehaviour::RegisterType();
    VerticalLayoutGroup::RegisterType();
    VirtualJoystick::RegisterType();
    RegisterTextAnchorEnum();
    // Behind the same flag, so the frame and shutdown steps are added a single time.
    UiSystem::RegisterSystems();
}

}  // namespace engine
