#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

// Lets a scroll view's content drift upwards on its own (credits, a rolling list). It never
// stops or wraps by itself.
class UIAutoScroll : public engine::Component {
public:
    static void RegisterType();

    // Canvas units per second.
    float speed = 5;

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<engine::ScrollRect> scrollRect;
    // The first child of the scroll view's viewport.
    engine::Ref<engine::RectTransform> content;
};

}  // namespace game
