#pragma once

#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"

namespace engine {

class MeshRenderer;

// Everything a backend needs to draw one picture of an object into a texture (a vehicle in a
// shop), worked out by ObjectPicture so every backend draws the same thing: its own camera, its
// own light, and only the object's meshes, with no shadows, fog or post-processing.
struct PictureView {
    int width = 1;
    int height = 1;
    glm::mat4 view{1};
    glm::mat4 projection{1};
    Vec3 eye{0};
    // Fills the picture where nothing is drawn (alpha 0 for a cut-out).
    Color background = Color::Clear();
    // The ambient light comes from this sky colour; the sun shines along `sunForward`.
    Color sky{0.62f, 0.75f, 0.95f};
    Vec3 sunForward{0.5f, -0.8f, -0.6f};
    Color sunColor{1.0f, 0.96f, 0.88f};
    // What is drawn, in the order given.
    std::vector<const MeshRenderer*> meshes;
};

}  // namespace engine
