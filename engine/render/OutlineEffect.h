#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Draws a coloured outline around every renderer of its object and its children while
// enabled. Its colour and width are plain fields, so a tween can flash it.
class OutlineEffect : public Component {
public:
    static void RegisterType();
    Color color = Color::White();
    // Outline thickness in screen pixels at the reference resolution; 0 draws nothing.
    float width = 1.0f;

    ~OutlineEffect() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
