#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

// Clips everything below it to its rectangle: drawing is cut at the edges and the pointer
// does not reach the parts outside (a scroll view's viewport).
class RectMask2D : public UiBehaviour {
public:
    static void RegisterType();
    Kind UiKind() const override { return Kind::Mask; }
};

}  // namespace engine
