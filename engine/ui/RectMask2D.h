#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Mathf.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Clips everything below it to its rectangle: drawing is cut at the edges and the pointer
// does not reach the parts outside (a scroll view's viewport). Graphics wholly outside are not
// drawn at all, so a long list costs what it shows.
//
// `padding` moves the edges inwards (left, bottom, right, top; canvas units), so rows stop
// short of a rounded panel's corners; `softness` fades the content out over that many canvas
// units inside each edge instead of cutting it, so rows scroll away cleanly.
class RectMask2D : public UiBehaviour {
public:
    static void RegisterType();
    glm::vec4 padding{0, 0, 0, 0};
    Vec2 softness{0, 0};

    Kind UiKind() const override { return Kind::Mask; }
};

}  // namespace engine
