#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// Project-wide settings from content/project.json. Each room reads its own part.
struct ProjectSettings {
    std::string startScene = "scenes/showcase";
    // The data asset of named colours that colour fields may use ("" for none; see Palette).
    std::string palette;
    float fixedStep = 0.02f;
    glm::vec3 gravity{0, -9.81f, 0};
    glm::vec2 canvasReference{1080, 1920};
    // Bit j of collisionMatrix[i]: layers i and j collide (kept symmetric).
    std::array<uint32_t, 32> collisionMatrix{};
    // The "levels" list of "quality", read by the render room (null: the built-in levels).
    std::shared_ptr<const nlohmann::json> qualityLevels;
    int defaultQuality = 2;

    ProjectSettings() { collisionMatrix.fill(0xFFFFFFFFu); }
    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && (collisionMatrix[a] >> b) & 1u;
    }
    void SetLayersCollide(int a, int b, bool collide);

    static ProjectSettings& Get();
    static void Reset() { Get() = ProjectSettings(); }
};

}  // namespace engine
