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
    // Who the running program is: its name (in the run report), the window title, the data folder's
    // name under the user's data directory, and the magic that starts each stored document.
    // The defaults are the values used before projects named their own, so a project that
    // sets none keeps its folder and reads the saves made then; documents with the default
    // magic are always read, so a project that changes it still reads its older saves.
    struct Application {
        std::string name = "Rubble";
        std::string title = "Rubble";
        std::string dataFolder = "rubble";
        std::string saveMagic = "#rubble-doc";
    };
    Application application;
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
    // The first level where GL draws in software (llvmpipe and the like); -1: defaultQuality.
    int softwareDefaultQuality = -1;

    ProjectSettings() { collisionMatrix.fill(0xFFFFFFFFu); }
    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && (collisionMatrix[a] >> b) & 1u;
    }
    void SetLayersCollide(int a, int b, bool collide);

    static ProjectSettings& Get();
    static void Reset() { Get() = ProjectSettings(); }
};

}  // namespace engine
