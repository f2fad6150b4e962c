#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Marks its object (and its children's renderers) as highlighted: an outline in
// `outlineColor` drawn while the component is enabled and `highlighted` is set.
class HighlightEffect : public Component {
public:
    static void RegisterType();
    Color outlineColor = Color::White();
    float outlineWidth = 1.0f;
    bool highlighted = false;

    ~HighlightEffect() override;

    void SetHighlighted(bool on) { highlighted = on; }
    // Enabled and highlighted: what the backend draws.
    bool IsShown() const { return highlighted && IsActiveAndEnabled(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
