#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A light: directional (the sun, shining along its object's forward, +Z) or a point
// light at its object's position, fading to nothing at `range`.
class Light : public Component {
public:
    static void RegisterType();
    enum class Type { Directional = 0, Point = 1 };

    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    // Point lights only: distance in metres where the light has faded out.
    float range = 10.0f;
    // Casts shadows (the backend draws them for the first shadowed directional light).
    bool shadows = false;

    ~Light() override;

    // The first enabled directional light that casts shadows, else the first enabled
    // directional light, else null: the sun of the scene.
    static Light* Sun();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
