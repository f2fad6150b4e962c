#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;
class SceneObject;

// Base of the UI components. The per-frame UI pass walks each canvas once and sorts what it
// meets by kind, so one cast per component is all the walk costs.
class UiBehaviour : public Component {
public:
    static void RegisterType();
    enum class Kind { Other, Rect, Canvas, Group, Mask, Graphic, Layout, Fitter, Element, Orientation };
    virtual Kind UiKind() const { return Kind::Other; }

    // The component as a UI component, or null. Casting across the engine's shared libraries
    // compares type names, so each concrete type is classified once and remembered.
    static UiBehaviour* AsUi(Component* c);
    static const UiBehaviour* AsUi(const Component* c) { return AsUi(const_cast<Component*>(c)); }
    // The object's rectangle without a cast per component.
    static RectTransform* FindRect(const SceneObject& object);

    // The rectangle of this object (every UI component gets one on creation).
    RectTransform* GetRectTransform() const;

    void OnCreate() override;

protected:
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine
