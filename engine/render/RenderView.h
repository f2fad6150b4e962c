#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/render/PostProcessSettings.h"
#include "engine/render/QualityLevel.h"

namespace engine {

class Camera;
class Light;
class RenderWorld;

// Everything a backend needs to draw one frame, worked out once by the render room so
// every backend draws the same thing.
struct RenderView {
    const RenderWorld* world = nullptr;
    // The main camera; null when there is none (the backend only clears the screen).
    const Camera* camera = nullptr;
    glm::mat4 view{1};
    glm::mat4 projection{1};
    Vec3 eye{0};
    Color background = Color::Black();
    // The screen in pixels, and the size the scene is drawn at (render scale applied).
    int screenWidth = 0;
    int screenHeight = 0;
    int width = 0;
    int height = 0;
    QualityLevel quality;
    // The sun (Light::Sun), and whether its shadows are drawn at this quality.
    const Light* sun = nullptr;
    bool shadows = false;
    // The volumes' blend at the camera; neutral when the quality level turns it off.
    bool postProcessing = false;
    PostProcessSettings post;
};

}  // namespace engine
