#pragma once

#include "engine/core/Mathf.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Sizes its own rectangle to what its content asks for (a layout group's total, a text's
// extent), per axis. Applied by the UI pass before the rectangle's children are arranged.
class ContentSizeFitter : public UiBehaviour {
public:
    static void RegisterType();
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    Kind UiKind() const override { return Kind::Fitter; }
    // Sets the size inside a parent of the given size.
    void Apply(const Vec2& parentSize) const;
};

}  // namespace engine
