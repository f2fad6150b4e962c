#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

// Overrides what a layout group reads from a child: its minimum, preferred and flexible sizes
// (negative: not set, the child's graphics and groups decide), or leaves it out entirely.
class LayoutElement : public UiBehaviour {
public:
    static void RegisterType();
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    Kind UiKind() const override { return Kind::Element; }
};

}  // namespace engine
